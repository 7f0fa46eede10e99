#!/usr/bin/env bash
# The update check of the real program against the reference update server (server/www):
# a newer version announced at start-up, "Check at startup" switched off in that dialog, then
# "Check for updates" from the menu with the same version (Return closes the dialog, which
# opens on OK) and with the server gone (an error box, not the no-update dialog).
source "$(dirname "$0")/lib.sh"
# The start-up check runs at an idle event: stir the pointer while waiting for its dialog.
NUDGE_WHILE_WAITING=1

SOURCE_DIR="${MORLA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
command -v php >/dev/null || fail "php is not installed (scripts/setup installs php-cli)"
# The loopback server is never reached through a proxy.
export no_proxy="127.0.0.1,localhost" NO_PROXY="127.0.0.1,localhost"

# Starts the reference server announcing version $1 on a port the kernel picks; sets
# SERVER_PID, SERVER_LOG and SERVER_URL.
start_server() {
  SERVER_LOG="$E2E_ROOT/php.$1.log"
  MORLA_LATEST_VERSION="$1" php -S 127.0.0.1:0 -t "$SOURCE_DIR/server/www" >"$SERVER_LOG" 2>&1 &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  local port="" i
  for i in $(seq 1 100); do
    port=$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$SERVER_LOG" | head -n 1 | sed 's/.*://') || true
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the reference server did not start: $(cat "$SERVER_LOG")"
  SERVER_URL="http://127.0.0.1:$port/MorlaVer/Morlaversion.php"
}

stop_server() {
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
}

# Number of version requests the server answered so far.
requests() {
  grep -c 'GET /MorlaVer/Morlaversion.php' "$SERVER_LOG" || true
}

# Help > Check for updates through the keyboard: F10 opens the first menu, Left wraps to the
# last one (Help), Up twice goes from its end to "Check for updates" (the Help item above it
# may be disabled, so it is not counted from the top).
menu_check_for_updates() {
  local win="$1"
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers F10
  sleep 0.3
  xdotool key --clearmodifiers Left
  sleep 0.3
  xdotool key --clearmodifiers Up Up
  sleep 0.2
  xdotool key --clearmodifiers Return
}

mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[Check4Update]\nWanted=1\n[LogFile]\nWanted=1\n[TipOfDay]\nShow=0\n' >"$INI"

# --- Run 1: a newer version is announced at start-up -------------------------------------
start_server "$VERSION_MAJOR.$VERSION_MINOR.$((VERSION_BUILD + 1))"
export MORLA_UPDATE_URL="$SERVER_URL"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
dlg=$(window_titled "$pid" "Check for Updates") || fail "no update dialog at start-up"
[ "$(requests)" -eq 1 ] || fail "expected one version request, the server saw $(requests)"

# The user switches "Check at startup" off (the dialog opens on OK: Shift+Tab goes back to
# the checkbox, Space) and leaves the dialog with Escape, which closes it like the close box.
xdotool windowfocus --sync "$dlg"
xdotool key --clearmodifiers shift+Tab
settle "$pid" "Shift+Tab"
xdotool key --clearmodifiers space
settle "$pid" "Space"
xdotool key --clearmodifiers Escape
window_gone "$pid" "Check for Updates"
kill -0 "$pid" 2>/dev/null || fail "morla ended with the dialog"

exit_by_accelerator "$pid" "$main" || fail "run 1 ended with an error"
stop_server
[ "$(ini_value Check4Update Wanted)" = 0 ] ||
  fail "Check at startup not stored as off: $(ini_value Check4Update Wanted)"

# --- Run 2: no check at start-up; the menu with the same version, then without a server ---
start_server "$MORLA_VERSION"
export MORLA_UPDATE_URL="$SERVER_URL"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window in run 2"

menu_check_for_updates "$main"
window_titled "$pid" "MyBupNoUpdateDlg" >/dev/null || fail "no no-update dialog for the same version"
# Return closes it: the focus is on OK, not on "Check at startup" (checked at the end).
dismiss_box "^MyBupNoUpdateDlg$" Return
# A dialog shown and closed means many idle events went by, the seventh among them: one
# request in all is the menu's, none came from start-up.
[ "$(requests)" -eq 1 ] || fail "expected only the menu's request, the server saw $(requests)"

stop_server
menu_check_for_updates "$main"
# A failure is told as one: an error box, and no "No newer version found!" after it.
window_titled "$pid" "Error" >/dev/null || fail "no error box after a failed check"
dismiss_box "^Error$" Return
settle "$pid" "the error box's end"
! window_titled "$pid" "MyBupNoUpdateDlg" 1 >/dev/null ||
  fail "the no-update dialog was shown after a failed check"

exit_by_accelerator "$pid" "$main" || fail "run 2 ended with an error"

log="$DATA_DIR/MorlaLog.txt"
[ "$(grep -c "Update Check failed: Couldn't connect to server" "$log")" -eq 1 ] ||
  fail "expected one failure record in the log: $(cat "$log")"
[ "$(ini_value Check4Update Wanted)" = 0 ] || fail "Check at startup changed in run 2"
echo "update_check: passed"
