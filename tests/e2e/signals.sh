#!/usr/bin/env bash
# Logout, kill and a closed terminal end Morla through its usual shutdown: the window's size
# is saved and the single-instance lock is gone, for each of the three signals.
source "$(dirname "$0")/lib.sh"

lock="$XDG_RUNTIME_DIR/morla-$(id -un)VaZer"
size=600
for sig in TERM HUP INT; do
  start_morla
  pid=$MORLA_PID
  win=$(find_window "$pid" "morla - Taldrove")
  [ -n "$win" ] || fail "no main window before SIG$sig"
  [ -e "$lock" ] || fail "no lock file while running"
  size=$((size + 10))
  xdotool windowsize --sync "$win" "$size" 480
  wait_until 10 "the window at ${size}x480" window_size_is "$win" "$size" 480
  kill -s "$sig" "$pid"
  status=0
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$sig: exit status $status"
  [ "$(ini_value MainFrame w)" = "$size" ] || fail "SIG$sig: width not saved: $(ini_value MainFrame w)"
  [ "$(ini_value MainFrame h)" = 480 ] || fail "SIG$sig: height not saved"
  [ ! -e "$lock" ] || fail "SIG$sig: the lock file stayed"
done
echo "signals: passed"
