#!/usr/bin/env bash
# A morla binary that lost its version block: the reader's error box, then "Cannot find the
# .EXE file version, exiting !", and the program ends without a window or an INI.
source "$(dirname "$0")/lib.sh"

copy="$E2E_ROOT/morla"
cp "$MORLA" "$copy"
size=$(stat -c %s "$copy")
block=$(od -An -tu4 -j $((size - 12)) -N4 "$copy" | tr -d ' ')
[ "$(tail -c 8 "$copy")" = "MORLAVBE" ] || fail "the built binary carries no version block"
truncate -s $((size - block)) "$copy"

"$copy" >"$E2E_ROOT/out" 2>&1 &
pid=$!
PIDS+=("$pid")
first=$(find_window "$pid" "Error")
[ -n "$first" ] || fail "no error box"
answer_box_until_exit "$pid" "Error"
status=0
wait_exit "$pid" || status=$?
[ "$status" -ne 0 ] || fail "ended with status 0"
[ ! -e "$INI" ] || fail "an INI was written"
echo "no_version: passed"
