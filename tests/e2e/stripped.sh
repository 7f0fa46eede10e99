#!/usr/bin/env bash
# A copy of morla stripped as a distribution's packaging strips it still knows its version:
# it starts and its window carries the version in the title, and the command alone tells it.
source "$(dirname "$0")/lib.sh"

copy="$E2E_ROOT/bin/morla"
mkdir -p "$E2E_ROOT/bin"
for program in "$MORLA" "$MORLA_GUI"; do
  stripped="$E2E_ROOT/bin/$(basename "$program")"
  strip --strip-all -o "$stripped" "$program"
  [ -z "$(readelf -SW "$stripped" | grep -w '\.symtab')" ] || fail "strip left the symbol table of $stripped"
  [ "$(stat -c %s "$stripped")" -lt "$(stat -c %s "$program")" ] || fail "strip removed nothing from $stripped"
done
env -u DISPLAY "$copy" -v >"$E2E_ROOT/version" || fail "the stripped command's -v failed"
grep -q "^morla, $VERSION_TEXT, " "$E2E_ROOT/version" || fail "stripped -v: $(cat "$E2E_ROOT/version")"

"$copy" >"$E2E_ROOT/out" 2>&1 &
pid=$!
PIDS+=("$pid")
win=$(find_window "$pid" "$MAIN_TITLE") || true
if [ -z "$win" ]; then
  xdotool search --onlyvisible --pid "$pid" --name . getwindowname %@ 2>/dev/null >&2 || true
  fail "the stripped copy showed no main window titled with its version"
fi
# The copy has no help book beside it: the message about it is expected and answered.
if wait_title "^Error$" >/dev/null; then
  dismiss_box "^Error$"
fi
grep -q "Cannot find the .EXE file version" "$E2E_ROOT/out" && fail "the version was not found"
exit_by_accelerator "$pid" "$win" || fail "the stripped copy ended with an error"
echo "stripped: passed"
