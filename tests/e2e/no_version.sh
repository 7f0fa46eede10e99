#!/usr/bin/env bash
# A window program whose version section was never stamped: the reader's error box, then
# "Cannot find the .EXE file version, exiting !", and the program ends without a window or an
# INI.
source "$(dirname "$0")/lib.sh"

copy_program "$E2E_ROOT/bin"
copy="$E2E_ROOT/bin/morla-gui"
# The version section put back as the build reserves it before stamping: the placeholder
# marker, then zeros.
read -r offset size < <(readelf -SW "$copy" |
  awk '{for (i = 1; i <= NF; i++) if ($i == ".morla_version") print $(i + 3), $(i + 4)}') || true
[ -n "${offset:-}" ] || fail "the built binary has no version section"
offset=$((16#$offset)) size=$((16#$size))
dd if="$copy" bs=1 skip="$offset" count=8 status=none | grep -q MORLAVB1 ||
  fail "the built binary's version section is not stamped"
{ printf 'MORLAVB0'; head -c $((size - 8)) /dev/zero; } |
  dd of="$copy" bs=1 seek="$offset" conv=notrunc status=none

"$E2E_ROOT/bin/morla" >"$E2E_ROOT/out" 2>&1 &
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
