#!/usr/bin/env bash
# A user changes a colour through the Options dialog with the keyboard only: Options > Setup,
# the Colors page, the "no trailing slash" entry, a swatch of the toolkit's colour chooser, OK,
# Exit. The INI then holds the new colour, and the next run draws the rows of that kind in it.
# The window closed with Cancel changes nothing.
source "$(dirname "$0")/lib.sh"

command -v import >/dev/null || fail "ImageMagick is not installed (scripts/setup installs it)"
SHOTS="${E2E_SHOTS:-$E2E_ROOT/shots}"
mkdir -p "$SHOTS"

# A small, known environment: HOME is an existing directory without a trailing separator, so
# its row takes the "no trailing slash" colours, and it comes first in the grid.
start_clean() {
  env -i "${SANITIZER_ENV[@]}" HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" NO_AT_BRIDGE=1 PATH="/usr/bin:/bin" \
    "$MORLA" >"$E2E_ROOT/stdout.${#PIDS[@]}" 2>"$E2E_ROOT/stderr.${#PIDS[@]}" &
  MORLA_PID=$!
  PIDS+=("$MORLA_PID")
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# Options > Setup ... through the menu bar: F10 opens the first menu, Right the second, Down
# highlights its first item. A key sent before the window takes input is lost, so the whole
# sequence is tried again (Escape closes a half-open menu).
open_options() {
  open_by_keys "$1" "$2" "Options" F10 Right Down Return
}

pref_to_hex() {
  printf '#%02X%02X%02X' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255))
}

# Number of pixels of colour $2 (#RRGGBB) in a screenshot of window $1.
pixels_of() {
  local shot="$SHOTS/$3.png"
  import -window "$1" "$shot"
  convert "$shot" -format %c histogram:info:- |
    awk -F: -v c="$2" 'index(toupper($0), toupper(c)) {s += $1} END {print s + 0}'
}

DEFAULT_PATH_BACK=8454143

# --- Run 1: Cancel changes nothing; then the colour through the dialog and OK --------------
# The dialog was last left on its Colors page; everything else is at its default.
mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[OptDlg]\nLastPage=3\n' >"$INI"
start_clean
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE")
[ -n "$main" ] || fail "no main window"
wait_until 10 "the main window takes input" window_ready "$main"

dlg=$(open_options "$pid" "$main") || fail "Options > Setup ... opened no window titled Options"
import -window root "$SHOTS/options-opened.png"
xdotool windowfocus --sync "$dlg"
key Escape
window_gone "$pid" "Options"

dlg=$(open_options "$pid" "$main") || fail "Options did not open a second time"
xdotool windowfocus --sync "$dlg"
import -window root "$SHOTS/options-colors.png"
# Tab to the entry choice; Down selects the next entry, "Path     - no trailing slash".
key Tab
key Down
# Tab to the Background picker and open the toolkit's chooser.
key Tab
key space
chooser=$(window_titled "$pid" "Pick a Color" 50) || fail "the Background picker opened no chooser"
xdotool windowfocus --sync "$chooser"
# The first swatch has the focus; four to the right is a red one. Space marks it, Alt+S is
# the chooser's Select button.
key Right Right Right Right
key space
key alt+s
window_gone "$pid" "Pick a Color"
import -window root "$SHOTS/options-changed.png"
xdotool windowfocus --sync "$dlg"
key alt+o
window_gone "$pid" "Options"

exit_by_accelerator "$pid" "$main" || fail "run 1 ended with an error"

value=$(ini_value Color PathBack)
[ -n "$value" ] || fail "no PathBack in the INI"
[ "$value" != "$DEFAULT_PATH_BACK" ] || fail "PathBack still has its default value"
[ "$value" -ge 0 ] && [ "$value" -le 16777215 ] || fail "PathBack out of range: $value"
for other in PathSlashBack:8454016 MultiPathBack:8452224 BadPath:14079156 URL:8405056; do
  [ "$(ini_value Color "${other%%:*}")" = "${other#*:}" ] || fail "Color/${other%%:*} changed"
done
[ "$(ini_value OptDlg LastPage)" = 3 ] || fail "the Colors page was not remembered"
colour=$(pref_to_hex "$value")

# --- Run 2: the HOME row is drawn in the new colour; Cancel leaves it so -------------------
start_clean
pid=$MORLA_PID
main=$(find_window "$pid" "morla - Taldrove")
[ -n "$main" ] || fail "no main window in run 2"
xdotool windowsize --sync "$main" 800 600
wait_until 10 "the window at 800x600" window_size_is "$main" 800 600
settle "$pid" "the resize"
count=$(pixels_of "$main" "$colour" run2)
[ "$count" -gt 500 ] || fail "run 2 shows $count pixels of the new colour $colour"
old=$(pixels_of "$main" "$(pref_to_hex $DEFAULT_PATH_BACK)" run2-old)

dlg=$(open_options "$pid" "$main") || fail "Options did not open in run 2"
xdotool windowfocus --sync "$dlg"
key Escape
window_gone "$pid" "Options"
settle "$pid" "the dialog's end"
after=$(pixels_of "$main" "$colour" run2-cancel)
[ "$after" -gt 500 ] || fail "after Cancel only $after pixels of $colour"
[ "$(pixels_of "$main" "$(pref_to_hex $DEFAULT_PATH_BACK)" run2-cancel-old)" -le "$old" ] ||
  fail "after Cancel the old colour came back"

exit_by_accelerator "$pid" "$main" || fail "run 2 ended with an error"
[ "$(ini_value Color PathBack)" = "$value" ] || fail "Cancel changed the stored colour"
echo "options_dialog: passed"
