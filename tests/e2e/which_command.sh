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

# What bash runs, one file per line, from `type -a`.
bash_files() {
  env -i HOME="$home" PATH="$1" "$BASH_BIN" -c "type -a '$2'" 2>/dev/null |
    sed -n "s/^$2 is //p" || true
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
# Every case runs both; one Python process then checks them all (it is slow to start).
cases="$E2E_ROOT/cases"
mkdir -p "$cases"
n=0
for p in "${paths[@]}"; do
  for name in "${names[@]}"; do
    n=$((n + 1))
    status=0
    env -i HOME="$home" PATH="$p" "$MORLA" -s --which "$name" --format json \
      >"$cases/$n.json" 2>"$cases/$n.err" || status=$?
    bash_files "$p" "$name" >"$cases/$n.bash"
    printf '%s\n' "$status" >"$cases/$n.status"
    printf 'PATH=%s %s\n' "$p" "$name" >"$cases/$n.what"
  done
done
python3 - "$cases" "$n" "$schema" <<'PY' || fail "morla and bash disagree (above)"
import json, sys
import jsonschema
cases, count = sys.argv[1], int(sys.argv[2])
schema = json.load(open(sys.argv[3]))
jsonschema.Draft7Validator.check_schema(schema)
bad = 0
for i in range(1, count + 1):
    what = open(f"{cases}/{i}.what", "rb").read().decode("utf-8", "replace").strip()
    try:
        answer = json.load(open(f"{cases}/{i}.json"))
        jsonschema.validate(answer, schema)
    except Exception as error:
        print(f"{what}: bad answer: {error}")
        bad += 1
        continue
    files = ([answer["runs"]] if answer["runs"] else []) + answer["shadowed"]
    expected = open(f"{cases}/{i}.bash", "rb").read().decode("utf-8", "surrogateescape").splitlines()
    expected = [f.encode("utf-8", "surrogateescape").decode("utf-8", "replace") for f in expected]
    status = int(open(f"{cases}/{i}.status").read())
    if files != expected or answer["found"] != bool(expected) or status != (0 if expected else 1):
        print(f"{what}: morla {files} (status {status}), bash {expected}")
        bad += 1
sys.exit(1 if bad else 0)
PY
checked=$n

# What bash's `type -a` says in full, the shell's own words before the files: a builtin, a
# keyword, a builtin that is also a file on PATH (through /bin and /usr/bin on a merged /usr,
# where one file is reached twice). No startup file defines anything here.
empty_root="$E2E_ROOT/empty-root"
mkdir -p "$empty_root"
words="$E2E_ROOT/words"
mkdir -p "$words"
m=0
for p in "$root/usr/bin:/usr/bin:/bin" "/bin:$root/usr/bin" "$root/usr/bin"; do
  for name in cd echo type if printf test ls; do
    m=$((m + 1))
    status=0
    env -i HOME="$home" PATH="$p" SHELL="$BASH_BIN" MORLA_STARTUP_ROOT="$empty_root" \
      "$MORLA" -s --which "$name" --format json >"$words/$m.json" 2>"$words/$m.err" || status=$?
    env -i HOME="$home" PATH="$p" "$BASH_BIN" -c "type -a '$name'" >"$words/$m.bash" 2>/dev/null || true
    printf '%s\n' "$status" >"$words/$m.status"
    printf 'PATH=%s %s\n' "$p" "$name" >"$words/$m.what"
  done
done
python3 - "$words" "$m" "$schema" <<'PY' || fail "morla and bash's type -a disagree on the shell's words (above)"
import json, sys
import jsonschema
words, count = sys.argv[1], int(sys.argv[2])
schema = json.load(open(sys.argv[3]))
said = {"builtin": "is a shell builtin", "special-builtin": "is a special shell builtin",
        "keyword": "is a shell keyword"}
bad = 0
for i in range(1, count + 1):
    what = open(f"{words}/{i}.what").read().strip()
    answer = json.load(open(f"{words}/{i}.json"))
    try:
        jsonschema.validate(answer, schema)
    except Exception as error:
        print(f"{what}: bad answer: {error}")
        bad += 1
        continue
    name = answer["command"]
    lines = [f"{name} {said[w['kind']]}" for w in answer["shell_words"]]
    lines += [f"{name} is {f}" for f in ([answer["runs"]] if answer["runs"] else []) + answer["shadowed"]]
    expected = open(f"{words}/{i}.bash").read().splitlines()
    status = int(open(f"{words}/{i}.status").read())
    if lines != expected or status != (0 if expected else 1) or answer["shell"]["name"] != "bash":
        print(f"{what}: morla {lines} (status {status}), bash {expected}")
        bad += 1
sys.exit(1 if bad else 0)
PY
checked=$((checked + m))
# The words: a builtin first, then the file that runs without a shell, one file reached by two
# entries counted once.
env -i HOME="$home" PATH="/usr/bin:/bin" SHELL="$BASH_BIN" MORLA_STARTUP_ROOT="$empty_root" \
  "$MORLA" --which echo >"$E2E_ROOT/echo.txt" || fail "echo: $(cat "$E2E_ROOT/echo.txt")"
grep -qx "  bash: echo is a shell builtin" "$E2E_ROOT/echo.txt" || fail "echo: $(cat "$E2E_ROOT/echo.txt")"
if [ /bin -ef /usr/bin ]; then
  grep -qx "echo: bash runs its builtin echo; started without a shell (env, exec), it is /usr/bin/echo; no other copy on PATH (1 more entry reaches the same file)." \
    "$E2E_ROOT/echo.txt" || fail "echo: $(cat "$E2E_ROOT/echo.txt")"
  grep -qx "  2. /bin/echo: the same file as entry 1" "$E2E_ROOT/echo.txt" ||
    fail "echo: $(cat "$E2E_ROOT/echo.txt")"
fi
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
