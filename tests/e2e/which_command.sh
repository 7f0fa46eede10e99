#!/usr/bin/env bash
# "morla -s --which NAME": the same programs as bash's `type -a NAME` under the same PATH, in
# the same order, on a tree with a shadowing copy, a file that is not executable, a link, a
# dangling link, a directory of the name, empty entries and "~"; the JSON matches its schema;
# not found says how many directories were searched and suggests close names.
source "$(dirname "$0")/lib.sh"

BASH_BIN=$(command -v bash)
root="$E2E_ROOT/tree"
home="$root/home"
mkdir -p "$home/bin" "$root/usr/bin" "$root/noexec" "$root/links" "$root/dirs/ls" "$root/cwd" \
  "$root/opt/bin"
program() {
  printf '#!/bin/sh\n' >"$1"
  chmod 755 "$1"
}
program "$home/bin/ls"
program "$root/usr/bin/ls"
program "$root/usr/bin/python"
program "$root/cwd/ls"
program "$root/opt/bin/tool"
# A name beyond ASCII, reached as its bytes even in the "C" locale the tests run in.
program "$root/usr/bin/café"
printf 'not a program\n' >"$root/noexec/ls"
chmod 644 "$root/noexec/ls"
printf 'not a program\n' >"$root/noexec/onlyhere"
chmod 644 "$root/noexec/onlyhere"
ln -s "$root/usr/bin/ls" "$root/links/ls"
ln -s ../usr/bin/python "$root/links/py"
ln -s "$root/nowhere" "$root/links/tool"

schema="$MORLA_SOURCE_DIR/packaging/morla-which.schema.json"
cd "$root/cwd"

# What bash runs, one file per line, from `type -a`; then what morla says.
bash_files() {
  env -i HOME="$home" PATH="$1" "$BASH_BIN" -c "type -a '$2'" 2>/dev/null |
    sed -n "s/^$2 is //p" || true
}
morla_files() {
  python3 - "$1" "$schema" <<'PY'
import json, sys
import jsonschema
answer = json.load(open(sys.argv[1]))
jsonschema.validate(answer, json.load(open(sys.argv[2])))
files = ([answer["runs"]] if answer["runs"] else []) + answer["shadowed"]
assert answer["found"] == bool(files)
print("\n".join(files))
PY
}

paths=(
  "$home/bin:$root/usr/bin"
  "$root/noexec:$root/links:$root/usr/bin:~/bin"
  "$root/dirs:$root/noexec:$root/usr/bin/:$home/bin:$root/usr/bin"
  ":$root/usr/bin"
  "::$root/links"
  "$root/links::"
  "$root/opt/bin:$root/links:$root/opt/bin"
  "~:~/bin:$root/noexec"
  "$root/noexec"
  ""
)
names=(ls py tool onlyhere python nosuchcommand café $'caf\xe9')
checked=0
for p in "${paths[@]}"; do
  for name in "${names[@]}"; do
    status=0
    env -i HOME="$home" PATH="$p" "$MORLA" -s --which "$name" --format json \
      >"$E2E_ROOT/which.json" 2>"$E2E_ROOT/which.err" || status=$?
    expected=$(bash_files "$p" "$name")
    got=$(morla_files "$E2E_ROOT/which.json") || fail "PATH=$p $name: bad JSON: $(cat "$E2E_ROOT/which.json")"
    [ "$got" = "$expected" ] ||
      fail "PATH=$p $name: morla says
$got
bash says
$expected"
    want=0
    [ -n "$expected" ] || want=1
    [ "$status" -eq "$want" ] || fail "PATH=$p $name: status $status, not $want"
    checked=$((checked + 1))
  done
done
# The tree really has every case: a shadowed copy, a link and the current directory among them.
[ "$(bash_files "$root/links:$home/bin::$root/usr/bin" ls | wc -l)" -eq 4 ] ||
  fail "the fixture lost a copy of ls"

# Text: the winner and the shadowed copy; not found with the count and a close name.
env -i HOME="$home" PATH="~/bin:$root/noexec:$root/usr/bin" "$MORLA" --which ls >"$E2E_ROOT/ls.txt" ||
  fail "ls not found: $(cat "$E2E_ROOT/ls.txt")"
grep -qx "ls runs $home/bin/ls; 1 more copy on PATH is shadowed by it." "$E2E_ROOT/ls.txt" ||
  fail "ls: $(cat "$E2E_ROOT/ls.txt")"
grep -qx "  2. $root/noexec/ls: not executable" "$E2E_ROOT/ls.txt" || fail "ls: $(cat "$E2E_ROOT/ls.txt")"
grep -qx "  3. $root/usr/bin/ls: shadowed by entry 1" "$E2E_ROOT/ls.txt" || fail "ls: $(cat "$E2E_ROOT/ls.txt")"
status=0
env -i HOME="$home" PATH="$home/bin:$root/noexec:$root/links:$root/usr/bin" "$MORLA" -s --which pyhton \
  >"$E2E_ROOT/typo.txt" || status=$?
[ "$status" -eq 1 ] || fail "pyhton: status $status"
grep -qx "pyhton: not found in any of the 4 directories of PATH" "$E2E_ROOT/typo.txt" ||
  fail "pyhton: $(cat "$E2E_ROOT/typo.txt")"
grep -q "^Close names that do exist: python ($root/usr/bin/python)" "$E2E_ROOT/typo.txt" ||
  fail "pyhton: no suggestion: $(cat "$E2E_ROOT/typo.txt")"

# Names that cannot be searched: status 2 and a reason.
for bad in "bin/ls" ""; do
  status=0
  env -i PATH="$root/usr/bin" "$MORLA" -s --which "$bad" >/dev/null 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 2 ] || fail "--which '$bad': status $status"
  grep -q -- "--which" "$E2E_ROOT/err" || fail "--which '$bad': $(cat "$E2E_ROOT/err")"
done
echo "which_command: passed ($checked comparisons with bash)"
