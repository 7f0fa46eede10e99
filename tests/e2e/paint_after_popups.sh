#!/usr/bin/env bash
# The rows are drawn whole again after what covered them goes: the tip of the day, a menu opened
# and closed with the keyboard, the colour chooser of the Options dialog. The grid used to redraw
# an uncovered strip one pixel short, which left a line down the coloured rows. Each screenshot
# is compared with one of the same window drawn whole (after it was minimised and shown again,
# or before anything covered it).
source "$(dirname "$0")/lib.sh"

use_private_display_with_window_manager
command -v import >/dev/null || fail "ImageMagick (import, convert) is needed"
shots="$E2E_ROOT/shots"
mkdir -p "$shots"

mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[MainFrame]\nx=0\ny=0\nw=1000\nh=800\n' >"$INI"
start_morla
pid=$MORLA_PID
main=$(window_titled "$pid" "$MAIN_TITLE") || fail "no main window"
dismiss_tip
wait_until 10 "the main window takes input" window_ready "$main"
# A row selected, so that the selection does not move between two screenshots.
xdotool key --clearmodifiers Down
settle "$pid" Down

# The window's part of the screen as x0 y0 x1 y1.
window_box() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, x+w-1, y+h-1}'
}
shot() {
  import -window root "$shots/$1.png"
}
# Fails when the two screenshots differ, inside the box and outside the mask (both x0 y0 x1 y1,
# the mask "-" for none), in a line: a column with more than 4 changed pixels.
same_rows() {
  local a="$1" b="$2" box="$3" mask="$4" what="$5" x0 y0 x1 y1 m0 n0 m1 n1 worst
  read -r x0 y0 x1 y1 <<<"$box"
  local masking=()
  if [ "$mask" != "-" ]; then
    read -r m0 n0 m1 n1 <<<"$mask"
    masking=(-fill black -draw "rectangle $((m0 - x0)),$((n0 - y0)) $((m1 - x0)),$((n1 - y0))")
  fi
  # The window's right edge (the grid's scroll bar, the frame) is left out.
  convert "$shots/$a.png" "$shots/$b.png" -compose difference -composite \
    -crop "$((x1 - x0 - 16))x$((y1 - y0 + 1))+$x0+$y0" +repage -colorspace gray -threshold 1% \
    "${masking[@]}" -transparent black sparse-color:- >"$shots/$a-$b.txt" ||
    fail "$what: could not compare the screenshots"
  worst=$(tr ' ' '\n' <"$shots/$a-$b.txt" |
    awk -F, 'NF >= 2 {n[$1]++} END {m = 0; for (x in n) if (n[x] > m) m = n[x]; print m}')
  if [ "${worst:-0}" -gt 4 ]; then
    if [ -n "${E2E_FAIL_SHOTS:-}" ]; then
      mkdir -p "$E2E_FAIL_SHOTS"
      cp "$shots/$a.png" "$shots/$b.png" "$E2E_FAIL_SHOTS/"
    fi
    fail "$what: a line of $worst pixels changed down the rows"
  fi
}

box=$(window_box "$main")

# After the tip: the same as the window drawn whole.
shot after-tip
xdotool windowminimize --sync "$main"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowmap --sync "$main"
wait_until 10 "the main window takes input again" window_ready "$main"
settle "$pid" "the window shown again"
shot whole
same_rows after-tip whole "$box" - "after the tip of the day"

# The View menu (F10 opens File, Right twice goes to View), closed with Escape.
for k in F10 Right Right Escape; do
  xdotool key --clearmodifiers "$k"
  settle "$pid" "$k in the menus"
done
shot after-menu
same_rows whole after-menu "$box" - "after the View menu"

# Options > Setup, its Colors page, the colour chooser of the text and Escape there: the main
# window beside the dialog is compared, the dialog itself left out.
options=$(open_by_keys "$pid" "$main" "Options" alt+o s) || fail "Options > Setup opened nothing"
xdotool windowfocus --sync "$options"
for k in ctrl+Page_Down ctrl+Page_Down ctrl+Page_Down; do
  xdotool key --clearmodifiers "$k"
  settle "$pid" "$k in the Options dialog"
done
shot options
for k in Tab Tab space; do
  xdotool key --clearmodifiers "$k"
  settle "$pid" "$k on the Colors page"
done
chooser=$(wait_title_for 10 "^Pick a Colo") || fail "the colour button opened no chooser"
xdotool windowfocus --sync "$chooser"
xdotool key --clearmodifiers Escape
window_gone "$pid" "Pick a Color"
settle "$pid" "the chooser closing"
shot after-chooser
same_rows options after-chooser "$box" "$(window_box "$options")" "after the colour chooser"
xdotool windowfocus --sync "$options"
xdotool key --clearmodifiers Escape
window_gone "$pid" "Options"

exit_by_menu "$pid" "$main" ""
echo "paint_after_popups: passed"
