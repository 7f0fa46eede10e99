#!/usr/bin/env bash
# "Where is this set?" with the keyboard only, as a new user with a Debian home would try it: the
# row of a variable set only in ~/.bashrc, the Menu key, W; the dialog opens on its list (Return
# copies the selected place instead of closing it), and Escape closes it.
source "$(dirname "$0")/lib.sh"

files="$E2E_ROOT/files"
mkdir -p "$files"
cp -a "$MORLA_SOURCE_DIR/tests/data/startup/debian/." "$files/"
home="$files/home"
mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"

# The variable comes first in the environment, so it is the first row of the User section.
env -i ONLY_IN_BASHRC=yes "${SANITIZER_ENV[@]}" HOME="$home" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
  XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" NO_AT_BRIDGE=1 \
  MORLA_STARTUP_ROOT="$files/root" MORLA_SYSTEM_ENV_FILE="$files/root/etc/environment" \
  PATH="$home/.local/bin:/usr/bin:/bin" \
  "$MORLA" >"$E2E_ROOT/stdout.0" 2>"$E2E_ROOT/stderr.0" &
pid=$!
PIDS+=("$pid")
main=$(find_window "$pid" "$MAIN_TITLE")
[ -n "$main" ] || fail "no main window"
xdotool windowsize --sync "$main" 900 600
wait_until 10 "the main window takes input" window_ready "$main"

# Home selects the top row; two rows down is the variable; Menu opens the row's menu and W
# chooses "Where is this set?".
dlg=$(open_by_keys "$pid" "$main" "Where is this set?" Home Down Down Menu w) ||
  fail "the row menu opened no window titled \"Where is this set?\""
xdotool windowfocus --sync "$dlg"
xdotool key --clearmodifiers Return
settle "$pid" "Return"
window_titled "$pid" "Where is this set?" 1 >/dev/null ||
  fail "Return closed the dialog: the list did not have the keyboard"
xdotool windowfocus --sync "$dlg"
xdotool key --clearmodifiers Escape
window_gone "$pid" "Where is this set?"

exit_by_accelerator "$pid" "$main" || fail "exit status $?"
echo "where_set_dialog: passed"
