#!/usr/bin/env bash
# "morla -s --context ... --compare ...": the login shell of a home whose .bashrc puts
# ~/.local/bin first in PATH against this session, a process, a saved report read back, a
# missing systemd user manager; diff's exit statuses and reports the schema accepts.
source "$(dirname "$0")/lib.sh"

schema="$MORLA_SOURCE_DIR/packaging/morla-report.schema.json"
validate() {
  python3 - "$schema" "$1" <<'PY' || fail "$1 does not match the schema: $(head -c 2000 "$1")"
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
jsonschema.validate(json.load(open(sys.argv[2])), schema)
PY
}

sys="$E2E_ROOT/environment"
printf 'LANG=C.UTF-8\n' >"$sys"
# The home of a new user: a .profile that reads .bashrc, which adds ~/.local/bin to PATH.
mkdir -p "$HOME/.local/bin"
cat >"$HOME/.profile" <<'EOF'
if [ -n "$BASH_VERSION" ] && [ -f "$HOME/.bashrc" ]; then
  . "$HOME/.bashrc"
fi
EOF
cat >"$HOME/.bashrc" <<'EOF'
export PATH="$HOME/.local/bin:$PATH"
export FROM_BASHRC=1
EOF
# This session as a desktop would start it: no startup file has run. No session bus either.
run() {
  env -i HOME="$HOME" USER=ann LOGNAME=ann SHELL=/bin/bash PATH=/usr/bin:/bin TERM=dumb \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" MORLA_SYSTEM_ENV_FILE="$sys" "$@"
}

status=0
run "$MORLA" -s --context login --compare session >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
[ "$status" -eq 1 ] || fail "login against session: status $status: $(cat "$E2E_ROOT/out" "$E2E_ROOT/err")"
out="$E2E_ROOT/out"
head -n 2 "$out" | grep -qx -- '--- Login shell (/bin/bash -l): runs your startup files' ||
  fail "no first label: $(head -n 2 "$out")"
head -n 2 "$out" | grep -qx -- '+++ This session' || fail "no second label: $(head -n 2 "$out")"
grep -qx '~ PATH' "$out" || fail "PATH not marked different: $(cat "$out")"
grep -qx -- "    - \[entry 1\] $HOME/.local/bin" "$out" || fail "the entry is not marked: $(cat "$out")"
grep -qx -- '- FROM_BASHRC=1' "$out" || fail "FROM_BASHRC not only in the login shell: $(cat "$out")"
tail -n 1 "$out" | grep -q '^[0-9]* differences: ' || fail "no summary: $(tail -n 1 "$out")"
# What the startup files did first, with the file and line; what only how each was started
# explains (the session's XDG_RUNTIME_DIR, the shell's own SHLVL) after, counted apart.
line_of() { { grep -nxF -- "$1" "$out" || true; } | head -n 1 | cut -d: -f1; }
files_head=$( { grep -n '^# Set or changed by startup files (' "$out" || true; } | head -n 1 | cut -d: -f1)
launch_head=$( { grep -n '^# From how each environment is started (' "$out" || true; } | head -n 1 | cut -d: -f1)
[ -n "$files_head" ] && [ -n "$launch_head" ] || fail "the differences are not grouped: $(cat "$out")"
path_at=$(line_of '~ PATH')
runtime_at=$(line_of "+ XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR")
[ "$files_head" -lt "$path_at" ] && [ "$path_at" -lt "$launch_head" ] && [ "$launch_head" -lt "$runtime_at" ] ||
  fail "PATH is not with the startup files, or XDG_RUNTIME_DIR not after them: $(cat "$out")"
grep -q '^    @ ~/.bashrc:1: prepends' "$out" || fail "PATH without its file and line: $(cat "$out")"
sed -n "$((runtime_at + 1))p" "$out" | grep -qx '    from the display manager or the desktop session' ||
  fail "XDG_RUNTIME_DIR without who starts it: $(cat "$out")"
shlvl_at=$( { grep -n -- '^- SHLVL=' "$out" || true; } | head -n 1 | cut -d: -f1)
[ -n "$shlvl_at" ] && [ "$shlvl_at" -gt "$launch_head" ] ||
  fail "SHLVL is not with how the shell starts: $(cat "$out")"
tail -n 1 "$out" | grep -q ' set or changed by startup files, [1-9][0-9]* from how each environment is started; ' ||
  fail "the summary does not count the groups: $(tail -n 1 "$out")"

# The same as JSON, and this session saved and read back: no differences.
status=0
run "$MORLA" -s --format json --context login --compare session >"$E2E_ROOT/compare.json" || status=$?
[ "$status" -eq 1 ] || fail "json comparison: status $status"
validate "$E2E_ROOT/compare.json"
python3 - "$E2E_ROOT/compare.json" "$HOME" <<'PY' || fail "json comparison: $(cat "$E2E_ROOT/compare.json")"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["context"]["id"] == "login", report["context"]
assert report["compare"]["with"]["id"] == "session"
path = [v for v in report["compare"]["variables"] if v["name"] == "PATH"][0]
assert path["status"] == "different"
assert {"text": sys.argv[2] + "/.local/bin", "status": "removed", "first_position": 1,
        "second_position": None} in path["entries"], path["entries"]
assert report["summary"]["exit_status"] == 1
diffs = {v["name"]: v for v in report["compare"]["variables"]}
assert path["origin"] == "startup-files" and path["places"], path
assert diffs["XDG_RUNTIME_DIR"]["origin"] == "launch", diffs["XDG_RUNTIME_DIR"]
assert diffs["XDG_RUNTIME_DIR"]["started_by"] == "desktop"
origins = [v["origin"] for v in report["compare"]["variables"]]
assert origins == sorted(origins, key=lambda o: o == "launch"), origins
summary = report["compare"]["summary"]
assert summary["from_startup_files"] + summary["from_launch"] == len(origins), summary
PY
run "$MORLA" -s --format json >"$E2E_ROOT/session.json" || true
validate "$E2E_ROOT/session.json"
status=0
run "$MORLA" -s --compare "file:$E2E_ROOT/session.json" >"$E2E_ROOT/out" || status=$?
[ "$status" -eq 0 ] || fail "session against its own report: status $status: $(cat "$E2E_ROOT/out")"
grep -q '^No differences: ' "$E2E_ROOT/out" || fail "$(cat "$E2E_ROOT/out")"

# A process started with a known environment against an env -0 dump of the same.
env -i MORLA_MARK=1 OTHER=x /bin/sleep 60 &
child=$!
PIDS+=("$child")
printf 'MORLA_MARK=1\0OTHER=x\0' >"$E2E_ROOT/dump"
# Its own arguments and environment are in place once its command line names the program.
wait_until 5 "the child has its arguments" grep -qa sleep "/proc/$child/cmdline"
status=0
run "$MORLA" -s --context "pid:$child" --compare "file:$E2E_ROOT/dump" >"$E2E_ROOT/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "process against its dump: status $status: $(cat "$E2E_ROOT/out")"
head -n 1 "$E2E_ROOT/out" | grep -qx -- "--- Process $child (sleep), environment at start" ||
  fail "process label: $(head -n 1 "$E2E_ROOT/out")"
kill "$child"
wait "$child" 2>/dev/null || true
status=0
run "$MORLA" -s --context "pid:$child" >/dev/null 2>"$E2E_ROOT/err" || status=$?
[ "$status" -eq 2 ] || fail "a process that has ended: status $status"
grep -q "There is no process $child" "$E2E_ROOT/err" || fail "$(cat "$E2E_ROOT/err")"
[ "$(wc -l <"$E2E_ROOT/err")" -eq 1 ] || fail "a process that has ended: $(cat "$E2E_ROOT/err")"

# No systemd user manager: a plain sentence and status 2, in text and in JSON.
for format in text json; do
  status=0
  run "$MORLA" -s --format "$format" --context systemd >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" ||
    status=$?
  [ "$status" -eq 2 ] || fail "$format without a manager: status $status"
  grep -q 'No systemd user manager is running in this session' "$E2E_ROOT/err" ||
    fail "$format: $(cat "$E2E_ROOT/err")"
  # No count of paths for an environment that was never read.
  ! grep -q 'not found' "$E2E_ROOT/err" || fail "$format: a count after the failure: $(cat "$E2E_ROOT/err")"
done
validate "$E2E_ROOT/out"

# Files that are no environment, and contexts that do not exist.
printf '{"not": "a report"' >"$E2E_ROOT/broken.json"
for bad in "--context file:$E2E_ROOT/broken.json" "--compare file:$E2E_ROOT/nothing-here" \
           "--context nowhere" "--compare pid:0"; do
  status=0
  run "$MORLA" -s $bad >/dev/null 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 2 ] || fail "$bad: status $status"
  [ -s "$E2E_ROOT/err" ] || fail "$bad: no message"
done
# A saved environment in a folder whose name is not UTF-8 (Latin-1 "café"), named on a command
# line in the C locale: the file name reaches the system byte for byte.
odd="$E2E_ROOT/caf"$'\xe9'
mkdir -p "$odd"
printf 'FROM_THE_ODD_FOLDER=1\n' >"$odd/dump"
status=0
LC_ALL=C run "$MORLA" -s --context "file:$odd/dump" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
[ "$status" -le 1 ] || fail "a file name that is not UTF-8: status $status: $(cat "$E2E_ROOT/err")"
grep -q 'FROM_THE_ODD_FOLDER=1' "$E2E_ROOT/out" || fail "a file name that is not UTF-8: $(head -n 5 "$E2E_ROOT/out")"
echo "contexts_silent: passed"
