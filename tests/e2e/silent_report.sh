#!/usr/bin/env bash
# "morla -s --format json": one document that the shipped schema accepts, on this machine and
# on an environment with planted faults; the exit status follows --fail-on; colour only on a
# terminal without NO_COLOR.
source "$(dirname "$0")/lib.sh"

schema="$MORLA_SOURCE_DIR/packaging/morla-report.schema.json"
validate() {
  python3 - "$schema" "$1" <<'PY' || fail "$1 does not match the schema"
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
jsonschema.validate(json.load(open(sys.argv[2])), schema)
PY
}

# This machine, as the test runs: whatever it holds, the report is valid and agrees with the
# exit status.
status=0
"$MORLA" -s --format json >"$E2E_ROOT/machine.json" 2>"$E2E_ROOT/err" || status=$?
validate "$E2E_ROOT/machine.json"
python3 - "$E2E_ROOT/machine.json" "$status" <<'PY' || fail "summary and exit status disagree"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["summary"]["exit_status"] == int(sys.argv[2]), report["summary"]
assert report["program"]["name"] == "morla"
PY

# Planted faults: a missing program (error), a duplicate and an empty PATH entry (warnings).
sys="$E2E_ROOT/environment"
bin="$E2E_ROOT/bin"
mkdir -p "$bin"
printf 'LANG=C.UTF-8\n' >"$sys"
run() {
  env -i HOME="$HOME" MORLA_SYSTEM_ENV_FILE="$sys" PATH="$bin::/usr/bin:$bin" "$@"
}
run EDITOR=no-such-editor-morla "$MORLA" -s --format json >"$E2E_ROOT/planted.json" || true
validate "$E2E_ROOT/planted.json"
python3 - "$E2E_ROOT/planted.json" <<'PY' || fail "planted findings: $(cat "$E2E_ROOT/planted.json")"
import json, sys
report = json.load(open(sys.argv[1]))
user = {v["name"]: v for v in report["sections"][0]["variables"]}
assert [f["rule"] for f in user["EDITOR"]["findings"]] == ["command-not-found"]
assert user["EDITOR"]["findings"][0]["severity"] == "error"
rules = [f["rule"] for e in user["PATH"]["entries"] for f in e["findings"]]
assert sorted(rules) == ["duplicate-entry", "empty-entry"], rules
assert user["PATH"]["value_type"] == "directories" and user["PATH"]["catalogue"]
assert report["summary"]["errors"] == 1 and report["summary"]["warnings"] == 2
# One flat list holds every finding, those of list entries included, with where it is.
flat = report["findings"]
nested = [(s["name"], v["name"], None, f) for s in report["sections"] for v in s["variables"]
          for f in v["findings"]]
nested += [(s["name"], v["name"], i + 1, f) for s in report["sections"] for v in s["variables"]
           for i, e in enumerate(v["entries"]) for f in e["findings"]]
as_flat = sorted((n[0], n[1], n[2] or 0, n[3]["rule"], n[3]["severity"], n[3]["message"]) for n in nested)
assert sorted((f["section"], f["variable"], f["entry"] or 0, f["rule"], f["severity"], f["message"])
              for f in flat) == as_flat, flat
path = {f["rule"]: f["entry"] for f in flat if f["variable"] == "PATH"}
# PATH=bin::/usr/bin:bin: the empty entry is the second, the repeated one the fourth.
assert path == {"empty-entry": 2, "duplicate-entry": 4}, path
assert {"section": "user", "variable": "EDITOR", "entry": None, "rule": "command-not-found",
        "severity": "error"}.items() <= [f for f in flat if f["variable"] == "EDITOR"][0].items()
PY

# The exit status by level: an error, then warnings only.
for case in "EDITOR=no-such-editor-morla error 1" "EDITOR=no-such-editor-morla warning 1" \
            "EDITOR=no-such-editor-morla never 0" "EDITOR= error 0" "EDITOR= warning 1" \
            "EDITOR= never 0"; do
  set -- $case
  status=0
  run "$1" "$MORLA" -s --fail-on "$2" >/dev/null 2>&1 || status=$?
  [ "$status" -eq "$3" ] || fail "$1 --fail-on $2: status $status, not $3"
  status=0
  run "$1" "$MORLA" -s --format json --fail-on "$2" >/dev/null 2>&1 || status=$?
  [ "$status" -eq "$3" ] || fail "json $1 --fail-on $2: status $status, not $3"
done

# Bad values of the new options: status 2 and a message naming the option.
for bad in "--format xml" "--fail-on sometimes"; do
  status=0
  run "$MORLA" -s $bad >/dev/null 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 2 ] || fail "$bad gave status $status"
  grep -q -- "${bad%% *}" "$E2E_ROOT/err" || fail "$bad: $(cat "$E2E_ROOT/err")"
done

# Colour: none into a file; on a terminal (script gives one), unless NO_COLOR is set.
run EDITOR=no-such-editor-morla "$MORLA" -s >"$E2E_ROOT/plain.txt" || true
! grep -q $'\x1b' "$E2E_ROOT/plain.txt" || fail "colour in a file"
grep -q '! error \[command-not-found\]' "$E2E_ROOT/plain.txt" || fail "no finding: $(cat "$E2E_ROOT/plain.txt")"
if command -v script >/dev/null; then
  run EDITOR=no-such-editor-morla script -qec "$MORLA -s" /dev/null >"$E2E_ROOT/tty.txt" || true
  grep -q $'\x1b\[31m! error' "$E2E_ROOT/tty.txt" || fail "no colour on a terminal"
  run NO_COLOR= EDITOR=no-such-editor-morla script -qec "$MORLA -s" /dev/null >"$E2E_ROOT/tty.txt" || true
  ! grep -q $'\x1b\[3' "$E2E_ROOT/tty.txt" || fail "colour despite NO_COLOR"
fi
echo "silent_report: passed"
