#!/usr/bin/env bash
# A new user on a desktop with a window manager starts Morla, closes the tip of the day, makes
# the window as small as it goes and large again, and leaves through File > Exit: the toolkit
# says nothing on standard error about widgets laid out before they had a size.
source "$(dirname "$0")/lib.sh"

# What a user sees on a desktop: a window manager that decorates the window and reports its
# frame extents (the toolkit shows a first window differently when one does).
use_private_display_with_window_manager

errors="$E2E_ROOT/stderr.$$.${#PIDS[@]}"
# A long value, selected, fills the description box below the grid and gives it a scroll bar.
export LS_COLORS
LS_COLORS=$(printf 'di=01;34:%.0s' $(seq 1 500))
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
dismiss_tip
wait_until 10 "the main window takes input" window_ready "$main"
xdotool key --clearmodifiers ctrl+f
settle "$pid" "Ctrl+F"
xdotool type --delay 20 LS_COLORS
# Down selects the first row the filter leaves, Return goes to the grid with it.
xdotool key --clearmodifiers Down Return
settle "$pid" "the filter's keys"

# Smaller than the window allows: it stops at its minimum. Then large again.
xdotool windowsize --sync "$main" 420 300 || true
settle "$pid" "the resize"
read -r minW minH < <(xdotool getwindowgeometry "$main" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }')
xdotool windowsize --sync "$main" 900 700
wait_until 10 "the window at 900x700" window_size_is "$main" 900 700

exit_by_menu "$pid" "$main" ""

if grep -n -i -E 'Gtk-CRITICAL|pixman' "$errors" >&2; then
  fail "standard error holds toolkit complaints (above)"
fi
# The window manager kept the window at its minimum, which the program gives it.
[ "$minH" -gt 300 ] || fail "the window went down to ${minW}x${minH}: no minimum height"

# A size saved below that minimum (an older version's default) is grown before the first show,
# not squeezed into it.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n[MainFrame]\nx=50\ny=50\nw=400\nh=300\n' >"$INI"
errors="$E2E_ROOT/stderr.$$.${#PIDS[@]}"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "small saved size: no main window"
wait_until 10 "small saved size: the main window takes input" window_ready "$main"
read -r smallW smallH < <(xdotool getwindowgeometry "$main" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }')
exit_by_menu "$pid" "$main" "small saved size: "
if grep -n -i -E 'Gtk-CRITICAL|pixman' "$errors" >&2; then
  fail "small saved size: standard error holds toolkit complaints (above)"
fi
[ "$smallH" -gt 300 ] || fail "small saved size: the window opened at ${smallW}x${smallH}"
echo "quiet_start: passed"
