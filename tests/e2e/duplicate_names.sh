#!/usr/bin/env bash
# A name given twice in an environment: "morla -s" prints a row for each and a duplicate-variable
# warning on each, for a saved env -0 dump and for the environment it was started with, as text
# and as JSON the shipped schema accepts.
source "$(dirname "$0")/lib.sh"

schema="$MORLA_SOURCE_DIR/packaging/morla-report.schema.json"
sys="$E2E_ROOT/environment"
printf 'LANG=C.UTF-8\n' >"$sys"

# Starts the program with exactly the given NAME=value texts, repeats and all: env(1) and the
# shells keep one of each, execve(2) takes them as they are.
run_with_env() {
  python3 - "$@" <<'PY'
import ctypes, os, sys
words = [w.encode() for w in sys.argv[1:]]
cut = words.index(b"--")
env, argv = words[:cut], words[cut + 1:]
def array(items):
    a = (ctypes.c_char_p * (len(items) + 1))()
    a[:-1] = items
    return a
ctypes.CDLL(None, use_errno=True).execve(argv[0], array(argv), array(env))
sys.exit("execve: " + os.strerror(ctypes.get_errno()))
PY
}

check_text() {
  local out="$1"
  grep -q '^    \[.*\] PATH=/usr/bin:/bin$' "$out" || fail "no first PATH row: $(cat "$out")"
  grep -q "^    \[.*\] PATH=$E2E_ROOT/bin$" "$out" || fail "no second PATH row: $(cat "$out")"
  grep -q '^    \[.*\] LD_LIBRARY_PATH=/first$' "$out" || fail "no first LD_LIBRARY_PATH: $(cat "$out")"
  grep -q '^    \[.*\] LD_LIBRARY_PATH=/second$' "$out" || fail "no second LD_LIBRARY_PATH: $(cat "$out")"
  [ "$(grep -c '! warning \[duplicate-variable\] This name is set 2 times' "$out")" -eq 4 ] ||
    fail "not four duplicate warnings: $(cat "$out")"
  grep -q 'this is the last\. .* The dynamic loader takes the last\.$' "$out" ||
    fail "the loader is not named: $(cat "$out")"
}

check_json() {
  python3 - "$schema" "$1" <<'PY' || fail "$1: $(head -c 3000 "$1")"
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
report = json.load(open(sys.argv[2]))
jsonschema.validate(report, schema)
user = [s for s in report["sections"] if s["name"] == "user"][0]["variables"]
paths = [v for v in user if v["name"] == "PATH"]
assert len(paths) == 2, [v["name"] for v in user]
assert paths[0]["value"] == "/usr/bin:/bin", paths[0]["value"]
for v in paths + [v for v in user if v["name"] == "LD_LIBRARY_PATH"]:
    rules = [f["rule"] for f in v["findings"]]
    assert rules.count("duplicate-variable") == 1, (v["name"], rules)
PY
}

mkdir -p "$E2E_ROOT/bin"
printf 'PATH=/usr/bin:/bin\0LD_LIBRARY_PATH=/first\0HOME=%s\0PATH=%s\0LD_LIBRARY_PATH=/second\0' \
  "$HOME" "$E2E_ROOT/bin" >"$E2E_ROOT/dump"
for format in text json; do
  status=0
  env -i "${SANITIZER_ENV[@]}" HOME="$HOME" MORLA_SYSTEM_ENV_FILE="$sys" PATH=/usr/bin:/bin "$MORLA" -s \
    --context "file:$E2E_ROOT/dump" --format "$format" --fail-on never \
    >"$E2E_ROOT/dump.$format" 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 0 ] || fail "saved dump, $format: status $status: $(cat "$E2E_ROOT/err")"
done
check_text "$E2E_ROOT/dump.text"
check_json "$E2E_ROOT/dump.json"

# The environment the program itself was started with.
for format in text json; do
  status=0
  run_with_env "${SANITIZER_ENV[@]}" PATH=/usr/bin:/bin LD_LIBRARY_PATH=/first HOME="$HOME" PATH="$E2E_ROOT/bin" \
    LD_LIBRARY_PATH=/second MORLA_SYSTEM_ENV_FILE="$sys" -- "$MORLA" -s --format "$format" \
    --fail-on never >"$E2E_ROOT/session.$format" 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 0 ] || fail "session, $format: status $status: $(cat "$E2E_ROOT/err")"
done
check_text "$E2E_ROOT/session.text"
check_json "$E2E_ROOT/session.json"
echo "duplicate_names: passed"
