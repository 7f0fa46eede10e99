#!/usr/bin/env bash
# A new user, keyboard only: this session compared with the login shell of a home whose .bashrc
# adds ~/.local/bin to PATH. View (Alt-V), Compare with... (C), Return takes the login shell
# offered; the title then names both, "Only differences" (Alt-V, D) toggles, and the program
# ends cleanly. With E2E_SHOTS set, the compared grid is saved there as a screenshot.
source "$(dirname "$0")/lib.sh"

mkdir -p "$HOME/.local/bin" "$DATA_DIR"
cat >"$HOME/.profile" <<'EOF'
if [ -n "$BASH_VERSION" ] && [ -f "$HOME/.bashrc" ]; then
  . "$HOME/.bashrc"
fi
EOF
cat >"$HOME/.bashrc" <<'EOF'
export PATH="$HOME/.local/bin:$PATH"
EOF
# No tip of the day in the way of the keys.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"

SHELL=/bin/bash PATH=/usr/bin:/bin start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE") || true
[ -n "$main" ] || fail "no main window"
xdotool windowsize --sync "$main" 1200 760
wait_until 10 "the window is ready for keys" window_ready "$main"

dialog=$(open_by_keys "$pid" "$main" "Compare with" alt+v c) || fail "Compare with did not open"
compared="$MAIN_TITLE  -  This session compared with Login shell"
title_is() { [ "$(xdotool getwindowname "$main")" = "$1" ]; }
for i in 1 2 3 4 5; do
  title_is "$compared" && break
  window_titled "$pid" "Compare with" 1 >/dev/null || break
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Return 2>/dev/null || true
  sleep 0.5
done
wait_until 20 "the title names both environments" title_is "$compared"
if [ -n "${E2E_SHOTS:-}" ]; then
  mkdir -p "$E2E_SHOTS"
  settle "$pid" "the comparison"
  import -window root "$E2E_SHOTS/contexts-compare.png"
fi

# Only differences, from the keyboard, and back; the window stays and answers.
send_keys "$main" alt+v
settle "$pid" "the View menu"
xdotool key --clearmodifiers d
settle "$pid" "Only differences"
[ -n "${E2E_SHOTS:-}" ] && import -window root "$E2E_SHOTS/contexts-only-differences.png"
send_keys "$main" alt+v
settle "$pid" "the View menu"
xdotool key --clearmodifiers d
kill -0 "$pid" 2>/dev/null || fail "the program ended"
title_is "$compared" || fail "title: $(xdotool getwindowname "$main")"

status=0
exit_by_accelerator "$pid" "$main" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
# The choice is not stored.
! grep -qi 'login\|compare' "$INI" || fail "the environment was stored: $(cat "$INI")"
echo "contexts_window: passed"
