#!/usr/bin/env bash
# A copy of morla stripped as a distribution's packaging strips it still knows its version:
# it starts and its window carries the version in the title.
source "$(dirname "$0")/lib.sh"

copy="$E2E_ROOT/bin/morla"
mkdir -p "$E2E_ROOT/bin"
strip --strip-all -o "$copy" "$MORLA"
[ -z "$(readelf -SW "$copy" | grep -w '\.symtab')" ] || fail "strip left the symbol table"
[ "$(stat -c %s "$copy")" -lt "$(stat -c %s "$MORLA")" ] || fail "strip removed nothing"

"$copy" >"$E2E_ROOT/out" 2>&1 &
pid=$!
PIDS+=("$pid")
win=$(find_window "$pid" "morla - Taldrove - Version 0.0 - Build: 44") || true
if [ -z "$win" ]; then
  xdotool search --onlyvisible --pid "$pid" --name . getwindowname %@ 2>/dev/null >&2 || true
  fail "the stripped copy showed no main window titled with its version"
fi
# The copy has no help book beside it: the message about it is expected and answered.
box=$(wait_title "^Error$") || true
if [ -n "$box" ]; then
  for i in $(seq 1 40); do
    [ -z "$(xdotool search --onlyvisible --name "^Error$" 2>/dev/null)" ] && break
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return 2>/dev/null || true
    sleep 0.25
  done
fi
grep -q "Cannot find the .EXE file version" "$E2E_ROOT/out" && fail "the version was not found"
exit_by_accelerator "$pid" "$win" || fail "the stripped copy ended with an error"
echo "stripped: passed"
