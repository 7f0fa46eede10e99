#!/usr/bin/env bash
# A user opens About from the Help menu with the keyboard, goes to the License page and leaves
# with OK: the INI keeps the page and the dialog's size. After a restart the dialog opens at
# that size; another page left with Escape does not replace the page of the OK.
source "$(dirname "$0")/lib.sh"

# Help > About through the keyboard: F10 opens the first menu, Left wraps to the last one
# (Help), Up goes from its top to its last item, About.
open_about() {
  open_by_keys "$1" "$2" "About Morla" F10 Left Up Return
}

# The dialog's width and height as the X server has them, once they stopped changing (the
# toolkit may still be growing the window for the page just shown).
window_size() {
  local last="" now i
  for i in $(seq 1 20); do
    now=$(xdotool getwindowgeometry "$1" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }')
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.3
  done
  echo "$now"
}

# --- Run 1: License page, OK ---------------------------------------------------------------
# No tip of the day: it waits for the About dialog to close and would then stand in the way of
# the Exit key.
mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
wait_until 10 "the main window takes input" window_ready "$main"

dlg=$(open_about "$pid" "$main") || fail "About did not open from the Help menu"
xdotool windowfocus --sync "$dlg"
settle "$pid" "the dialog's focus"
# The notebook has the focus: three pages on from Developers is License, and the focus moves
# into the page, the licence text. Tab goes on to OK, and Return presses it.
xdotool key --clearmodifiers ctrl+Next ctrl+Next ctrl+Next
settle "$pid" "the page keys"
read -r shownW shownH < <(window_size "$dlg")
xdotool key --clearmodifiers Tab
settle "$pid" "Tab"
xdotool key --clearmodifiers Return
window_gone "$pid" "About Morla"
kill -0 "$pid" 2>/dev/null || fail "morla ended with the dialog"
exit_by_accelerator "$pid" "$main" || fail "run 1 ended with an error"

[ "$(ini_value AboutDlg page)" = 3 ] || fail "License page not stored: $(ini_value AboutDlg page)"
[ "$(ini_value AboutDlg w)" = "$shownW" ] ||
  fail "width stored $(ini_value AboutDlg w), shown $shownW"
[ "$(ini_value AboutDlg h)" = "$shownH" ] ||
  fail "height stored $(ini_value AboutDlg h), shown $shownH"

# --- Run 2: a larger stored size (roomier than any page needs), another page left with Escape
sed -i "s/^w=$shownW\$/w=$((shownW + 200))/; s/^h=$shownH\$/h=$((shownH + 100))/" "$INI"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
wait_until 10 "the main window takes input" window_ready "$main"
dlg=$(open_about "$pid" "$main") || fail "About did not open in run 2"
read -r w h < <(window_size "$dlg")
[ "$w" = "$((shownW + 200))" ] && [ "$h" = "$((shownH + 100))" ] ||
  fail "opened at ${w}x${h}, stored $((shownW + 200))x$((shownH + 100))"
xdotool windowfocus --sync "$dlg"
settle "$pid" "the dialog's focus"
xdotool key --clearmodifiers ctrl+Next
settle "$pid" "the page key"
xdotool key --clearmodifiers Escape
window_gone "$pid" "About Morla"
exit_by_accelerator "$pid" "$main" || fail "run 2 ended with an error"
[ "$(ini_value AboutDlg page)" = 3 ] ||
  fail "Escape replaced the page of the last OK: $(ini_value AboutDlg page)"
echo "about_dialog: passed"
