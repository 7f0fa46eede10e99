#!/usr/bin/env bash
# With logging to a file switched on in the INI, every run leaves one framed block in
# MorlaLog.txt holding what was logged while the window was open.
source "$(dirname "$0")/lib.sh"

mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[LogFile]\nWanted=1\n[Log]\nVerbosity=5\n[TipOfDay]\nShow=0\n' >"$INI"

log="$DATA_DIR/MorlaLog.txt"

# True when the log file holds n records of a loaded environment.
loads_logged() {
  [ "$(grep -c 'Message: Environment loaded: ' "$log" 2>/dev/null)" -ge "$1" ]
}

for run in 1 2; do
  start_morla
  pid=$MORLA_PID
  win=$(find_window "$pid" "morla - Taldrove")
  [ -n "$win" ] || fail "no main window in run $run"
  wait_until 20 "main window ready for keys in run $run" window_ready "$win"
  # Start-up's own load is in the file before the reload is asked for: a key pressed while
  # start-up still loads is not a reload of its own.
  wait_until 20 "start-up's load logged in run $run" loads_logged $((2 * run - 1))
  send_keys "$win" F3   # Reload
  wait_until 20 "the reload logged in run $run" loads_logged $((2 * run))
  exit_by_accelerator "$pid" "$win" || fail "run $run ended with an error"
done

[ -f "$log" ] || fail "no log file"
[ "$(grep -c '=== LOGGING STARTED ===$' "$log")" -eq 2 ] || fail "expected two start lines: $(cat "$log")"
[ "$(grep -c '=== LOGGING FINISHED ===$' "$log")" -eq 2 ] || fail "expected two end lines: $(cat "$log")"
# Start-up's load and the reload of each run, written while the window was open.
[ "$(grep -c 'Message: Environment loaded: ' "$log")" -eq 4 ] || fail "session lines missing: $(cat "$log")"
# Each block ends with its end line and one empty line; the next starts right after.
awk 'prev ~ /LOGGING FINISHED/ && $0 != "" {bad=1} {prev=$0} END{exit bad}' "$log" ||
  fail "an end line is not followed by an empty line"
[ -z "$(tail -n 1 "$log")" ] || fail "the file does not end with an empty line"
head -n 1 "$log" | grep -Eq '^\([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\) === LOGGING STARTED ===$' ||
  fail "bad start line: $(head -n 1 "$log")"

# The log directory the user chose is honoured; one that cannot be made asks, and No ends
# start-up without a window and without touching the INI.
printf 'PrefVersion=3\n[LogFile]\nWanted=1\n[TipOfDay]\nShow=0\n[LogDir]\nPath=%s/missing/dir\n' "$E2E_ROOT" >"$INI"
before=$(md5sum "$INI")
start_morla
pid=$MORLA_PID
win=$(find_window "$pid" "Error")
[ -n "$win" ] || fail "no question about the log file"
# Escape declines: any answer but Yes ends start-up.
for i in $(seq 1 20); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --clearmodifiers Escape 2>/dev/null || true
  sleep 0.25
done
status=0
wait_exit "$pid" || status=$?
[ "$status" -ne 0 ] || fail "start-up went on after No"
[ "$(md5sum "$INI")" = "$before" ] || fail "the INI was touched"
echo "log_file: passed"
