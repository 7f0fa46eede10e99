#!/usr/bin/env bash
# A new user starts Morla: the window and the tip of the day, the INI with its defaults, a
# refused second start, Exit through the program's own accelerator, and a restart at the saved
# geometry.
source "$(dirname "$0")/lib.sh"

start_morla
first=$MORLA_PID
win=$(find_window "$first" "$MAIN_TITLE")
[ -n "$win" ] || fail "no main window"
dismiss_tip

[ -f "$INI" ] || fail "no INI file"
[ "$(head -n1 "$INI")" = "PrefVersion=3" ] || fail "INI does not start with PrefVersion=3"
entries=$(grep -c '^[A-Za-z0-9]*=' "$INI")
[ "$entries" -eq 39 ] || fail "expected PrefVersion and 38 entries, found $entries lines"
[ "$(ini_value LogDir Path)" = "$DATA_DIR" ] || fail "LogDir/Path is not the data directory"

# A second start is refused with a message box; the first keeps running.
start_morla
second=$MORLA_PID
answer_box_until_exit "$second" "Error"
status=0
wait_exit "$second" || status=$?
[ "$status" -ne 0 ] || fail "the second instance ended with status 0"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"

# Resize, then leave through the Exit accelerator.
xdotool windowsize --sync "$win" 700 520
xdotool windowmove --sync "$win" 40 50
wait_until 10 "the window at 700x520" window_size_is "$win" 700 520
exit_by_accelerator "$first" "$win" || fail "morla ended with an error"

[ "$(ini_value MainFrame w)" = 700 ] || fail "width not stored: $(ini_value MainFrame w)"
[ "$(ini_value MainFrame h)" = 520 ] || fail "height not stored: $(ini_value MainFrame h)"
[ -n "$(ini_value Perspective Saved)" ] || fail "no saved layout"
[ "$(ini_value ScreenResol x)" -gt 0 ] || fail "display width not stored"
[ ! -e "$XDG_RUNTIME_DIR/morla-$(id -un)VaZer" ] || fail "the instance lock was left behind"

# A restart comes back at the saved size.
start_morla
third=$MORLA_PID
win=$(find_window "$third" "morla - Taldrove")
dismiss_tip
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry" | grep -q "Geometry: 700x520" || fail "restart at $geometry"
exit_by_accelerator "$third" "$win" || fail "second run ended with an error"
echo "startup: passed"
