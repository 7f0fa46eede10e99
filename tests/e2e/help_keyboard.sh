#!/usr/bin/env bash
# The manual from the keyboard: F1 opens it at a size for reading, on the screen; on its Search
# page a search with Return puts the keyboard on the results, Down shows the next one and Up
# and Return the first again.
source "$(dirname "$0")/lib.sh"

mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"
start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE")
[ -n "$main" ] || fail "no main window"
wait_until 10 "the main window takes input" window_ready "$main"
help=$(open_help "$main") || fail "F1 opened no help window"
wait_until 10 "the help window takes input" window_ready "$help"

# Three quarters of the 1280 x 1024 display (see HelpWindowSize), all of it on the screen.
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH" -ge 900 ] && [ "$HEIGHT" -ge 700 ] || fail "the manual opened at ${WIDTH}x${HEIGHT}"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "the manual is not on the screen: ${WIDTH}x${HEIGHT}+${X}+${Y}"

title() { xdotool getwindowname "$help"; }
# The Search page (the third tab), a word, Return.
for k in ctrl+Page_Down ctrl+Page_Down; do
  xdotool key --clearmodifiers "$k"
  settle "$pid" "$k"
done
xdotool type --delay 30 filter
xdotool key --clearmodifiers Return
settle "$pid" "the search"
first=$(title)
[ "$first" != "Help: Morla" ] || fail "the search showed no result"
xdotool key --clearmodifiers Down
settle "$pid" "Down on the results"
second=$(title)
[ "$second" != "$first" ] || fail "Down after the search did not show the next result ($first)"
xdotool key --clearmodifiers Up
settle "$pid" "Up on the results"
xdotool key --clearmodifiers Return
settle "$pid" "Return on a result"
[ "$(title)" = "$first" ] || fail "Up and Return showed $(title), not $first again"

exit_by_accelerator "$pid" "$main" || fail "exit status $?"
echo "help_keyboard: passed"
