#!/usr/bin/env bash
# Signals while Morla starts: with a message box open during start-up, each of the three signals
# ends the box at once and the program as Exit does (size saved, lock gone); the tip of the day
# waits until such a box is answered; a signal while the toolkit is still starting ends the
# program cleanly, with status 0, no lock left and the INI untouched or complete.
source "$(dirname "$0")/lib.sh"

size=600
mkdir -p "$DATA_DIR"

# The size a run before left in the INI: the runs below keep it.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n[MainFrame]\nx=20\ny=20\nw=%s\nh=480\n' "$size" >"$INI"

# A copy of the program without its help book says so in a box while it starts. A signal then
# ends the box at once and the program as Exit does; the size saved by the run before is kept.
copy_program "$E2E_ROOT/bin"
start_copy() {
  "$E2E_ROOT/bin/morla" >"$E2E_ROOT/stdout.copy.${#PIDS[@]}" 2>"$E2E_ROOT/stderr.copy.${#PIDS[@]}" &
  MORLA_PID=$!
  PIDS+=("$MORLA_PID")
}
for sig in TERM HUP INT; do
  what="SIG$sig with a start-up box open"
  start_copy
  pid=$MORLA_PID
  window_titled "$pid" "Error" >/dev/null || fail "$what: no box at start-up"
  end_by_signal "$pid" "$sig" "$what"
done

# The tip of the day never opens inside that box, however long it stays up; it comes once the
# box is answered.
cp "$(dirname "$MORLA")/morla-Tips.txt" "$DATA_DIR/morla-Tips.txt"
printf 'PrefVersion=3\n[TipOfDay]\nShow=1\n[MainFrame]\nx=20\ny=20\nw=%s\nh=480\n' "$size" >"$INI"
start_copy
pid=$MORLA_PID
window_titled "$pid" "Error" >/dev/null || fail "no box at start-up"
for i in $(seq 1 16); do
  nudge_pointer "$i"
  sleep 0.25
done
[ -z "$(xdotool search --onlyvisible --name "Tip of the Day" 2>/dev/null)" ] ||
  fail "the tip of the day opened inside the start-up box"
dismiss_box "^Error$"
wait_title "Tip of the Day" >/dev/null || fail "no tip of the day after the start-up box"
resize_main_window "$pid" "with the tip of the day open"
end_by_signal "$pid" TERM "SIGTERM with the tip of the day open"
rm -f "$DATA_DIR/morla-Tips.txt"

# True once pid handles SIGTERM itself (bit 15 of SigCgt): the dynamic loader has finished and
# the program's own code runs. What comes before that cannot be reached from inside a program.
catches_sigterm() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}

# A signal in the first moments of the program's own start-up, while the toolkit starts: the
# program ends with status 0, leaves no lock, and the INI is either untouched or complete.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"
for delay in 0.05 0.1 0.2; do
  before=$(md5sum <"$INI")
  start_morla
  pid=$MORLA_PID
  for i in $(seq 1 2000); do
    catches_sigterm "$pid" && break
    sleep 0.005
  done
  catches_sigterm "$pid" || fail "the program never came to handle SIGTERM"
  sleep "$delay"
  kill -s TERM "$pid"
  status=0
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM after ${delay}s: exit status $status"
  [ ! -e "$LOCK_FILE" ] || fail "SIGTERM after ${delay}s: the lock file stayed"
  if [ "$(md5sum <"$INI")" != "$before" ]; then
    [ -n "$(ini_value MainFrame w)" ] && [ -n "$(ini_value Perspective Saved)" ] ||
      fail "SIGTERM after ${delay}s: the INI was written incompletely: $(cat "$INI")"
  fi
done
# The next start is not refused.
start_morla
resize_main_window "$MORLA_PID" "after the early signals"
end_by_signal "$MORLA_PID" TERM "after the early signals"
echo "signals_at_startup: passed"
