#!/usr/bin/env bash
# Keyboard only, on a desktop with a window manager, as a new user would: the first key after
# the tip of the day reaches the grid; after a dialog the keyboard is back on the row it was on;
# Tab and Shift+Tab go round the grid, the description and the log pane; F6 still works. What
# has the keyboard is read from what Ctrl+C puts on the clipboard.
source "$(dirname "$0")/lib.sh"

use_private_display_with_window_manager

# Two variables of its own first in the environment: the first rows of the User section.
env -i FOCUS_ONE=first-value FOCUS_TWO=second-value "${SANITIZER_ENV[@]}" HOME="$HOME" \
  XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" DISPLAY="$DISPLAY" \
  NO_AT_BRIDGE=1 PATH=/usr/bin:/bin "$MORLA" >"$E2E_ROOT/stdout.0" 2>"$E2E_ROOT/stderr.0" &
pid=$!
PIDS+=("$pid")
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
# A first start shows the tip of the day over the window.
dismiss_tip
wait_until 10 "the main window takes input" window_ready "$main"

# Sends keys to the main window one at a time, each handled before the next, as a hand types.
keys() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    settle "$pid" "$k"
  done
}
# Sends the keys (ending with Ctrl+C) and prints what is on the clipboard then.
copied_after() {
  keys "$@"
  clipboard_text
}

# The keyboard is on the top row: the User section, the first variable, two keys, none of them
# lost.
got=$(copied_after Down Down ctrl+c)
[ "$got" = "first-value" ] ||
  fail "after the tip, Down Down and Ctrl+C copied \"$got\", not the first variable's value"

# A dialog (Help > About: F10 opens the first menu, Left wraps to Help, Up to its last item)
# and back: the same row has the keyboard.
open_by_keys "$pid" "$main" "About Morla" F10 Left Up Return >/dev/null ||
  fail "Help > About opened nothing"
dismiss_box "^About Morla$" Escape
wait_until 10 "the main window takes input again" window_ready "$main"
got=$(copied_after Down ctrl+c)
[ "$got" = "second-value" ] || fail "after About, Down and Ctrl+C copied \"$got\""

# Tab: the description (its text names the row's kind), the log pane (its first lines name the
# help book), the grid again (the row still selected).
got=$(copied_after Tab ctrl+a ctrl+c)
[[ "$got" == *"Kind: text."*"second-value"* ]] || fail "Tab from the grid: copied \"$got\""
got=$(copied_after Tab ctrl+a ctrl+c)
[[ "$got" == *"morlaHelp.htb"* ]] || fail "Tab from the description: copied \"$got\""
got=$(copied_after Tab ctrl+c)
[ "$got" = "second-value" ] || fail "Tab from the log pane: copied \"$got\""
# Shift+Tab goes the other way round.
got=$(copied_after shift+Tab ctrl+a ctrl+c)
[[ "$got" == *"morlaHelp.htb"* ]] || fail "Shift+Tab from the grid: copied \"$got\""
got=$(copied_after shift+Tab ctrl+a ctrl+c)
[[ "$got" == *"Kind: text."* ]] || fail "Shift+Tab from the log pane: copied \"$got\""
# Escape in the description goes back to the grid, and so does F6 after F6.
got=$(copied_after Escape Up ctrl+c)
[ "$got" = "first-value" ] || fail "Escape from the description, Up: copied \"$got\""
got=$(copied_after F6 ctrl+a ctrl+c)
[[ "$got" == *"first-value"* && "$got" == *"Kind: text."* ]] || fail "F6: copied \"$got\""
got=$(copied_after F6 Down ctrl+c)
[ "$got" = "second-value" ] || fail "F6 back, Down: copied \"$got\""

exit_by_menu "$pid" "$main" ""

# Without the tip, the first key is an accelerator: F1 opens the manual at once, the grid does
# not take it for itself.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "second start: no main window"
wait_until 10 "second start: the main window takes input" window_ready "$main"
settle "$pid" "the start"
xdotool key --clearmodifiers F1
wait_title_for 20 "^Help: Morla$" >/dev/null || fail "the first F1 opened no manual"
exit_by_menu "$pid" "$main" "second start: "
echo "keyboard_focus: passed"
