#!/usr/bin/env bash
# Files dragged from another program (a small GTK drag source offering them as a file manager
# does) and dropped on the main window are named in the log, in order; nothing else happens.
source "$(dirname "$0")/lib.sh"

python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null ||
  fail "python3-gi with GTK 3 (gir1.2-gtk-3.0) is needed"

# The log file receives what the log pane shows.
mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[LogFile]\nWanted=1\n[TipOfDay]\nShow=0\n' >"$INI"
mkdir -p "$E2E_ROOT/files"
dropped=("$E2E_ROOT/files/first.txt" "$E2E_ROOT/files/second file.txt" "$E2E_ROOT/files/third.txt")
touch "${dropped[@]}"

start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "morla - Taldrove")
[ -n "$main" ] || fail "no main window"
xdotool windowmove --sync "$main" 400 100
xdotool windowsize --sync "$main" 600 450

"$python" "$(dirname "$0")/tools/drag_source.py" "${dropped[@]}" >"$E2E_ROOT/source.out" 2>&1 &
source_pid=$!
PIDS+=("$source_pid")
source_win=$(wait_title "^morla-drag-source$") || true
[ -n "$source_win" ] || fail "the drag source did not come up"
xdotool windowmove --sync "$source_win" 0 0
settle "$source_pid" "its move"

# Press on the source, move over the grid in small steps (the drag starts after a few pixels
# and the target learns of the drag from motion), release there.
xdotool mousemove --sync 60 60 mousedown 1
for x in $(seq 70 20 700); do
  xdotool mousemove --sync "$x" 300
  sleep 0.03
done
settle "$pid" "the drag over the grid"
xdotool mouseup 1
settle "$source_pid" "the drop"
settle "$pid" "the drop"

exit_by_accelerator "$pid" "$main" || fail "morla ended with an error"
log="$DATA_DIR/MorlaLog.txt"
got=$(grep -o 'Message: Analyzing: [^[]*' "$log" | sed 's/ $//')
expected=$(printf 'Message: Analyzing: %s\n' "${dropped[@]}")
[ "$got" = "$expected" ] || fail "dropped names in the log: '$got', expected '$expected'"
echo "file_drop: passed"
