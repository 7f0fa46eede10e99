#!/usr/bin/env bash
# "morla -s" over a plain terminal with no display: the tree as text and the exit status.
source "$(dirname "$0")/lib.sh"

sys="$E2E_ROOT/environment"
existing="$E2E_ROOT/bin"
mkdir -p "$existing"

run_silent() {
  # No display, a controlled environment: only what the test gives.
  env -i HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" MORLA_SYSTEM_ENV_FILE="$sys" \
    "$@" "$MORLA" -s >"$E2E_ROOT/out" 2>"$E2E_ROOT/err"
}

# Every path exists: status 0.
printf '# system variables\nPATH="%s:/usr/bin"\nLANG=C.UTF-8\n' "$existing" >"$sys"
status=0
run_silent MYDIR="$existing/" || status=$?
[ "$status" -eq 0 ] || fail "status $status with no missing path: $(cat "$E2E_ROOT/out" "$E2E_ROOT/err")"
out="$E2E_ROOT/out"
head -n 1 "$out" | grep -q '^Environment Variables: For user: ' || fail "no top row: $(head -n 1 "$out")"
grep -q '^  User$' "$out" || fail "no User section"
grep -q '^  System$' "$out" || fail "no System section"
grep -q "^    \[path with trailing slash\] MYDIR=$existing/\$" "$out" || fail "MYDIR row missing: $(cat "$out")"
grep -q "^      \[path without trailing slash\] $existing\$" "$out" || fail "PATH entry missing: $(cat "$out")"
[ "$(sed -n '/^  System$/,$p' "$out" | grep -c 'LANG=C.UTF-8')" -eq 1 ] || fail "LANG not under System"
[ ! -e "$XDG_CONFIG_HOME/morla" ] || fail "silent mode wrote into the data directory"

# A missing directory in PATH: status 1, and the entry says so.
printf 'PATH=%s:%s/gone\n' "$existing" "$E2E_ROOT" >"$sys"
status=0
run_silent || status=$?
[ "$status" -eq 1 ] || fail "status $status with a missing path"
grep -q "\[path not found\] $E2E_ROOT/gone\$" "$out" || fail "missing entry not reported: $(cat "$out")"

# An unreadable system file: status 2 with a message, the User section still printed.
rm -f "$sys"
status=0
run_silent || status=$?
[ "$status" -eq 2 ] || fail "status $status without the system file"
grep -q "cannot be read" "$E2E_ROOT/err" || fail "no message about the system file: $(cat "$E2E_ROOT/err")"
grep -q '^  User$' "$out" || fail "User section missing when the system file is unreadable"

# The usage on a bad switch, the version on -v.
status=0
env -i "$MORLA" -s --bogus >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
[ "$status" -eq 2 ] || fail "bad switch gave status $status"
grep -q "Usage" "$E2E_ROOT/err" || fail "no usage text on a bad switch"
env -i "$MORLA" -s -v >"$E2E_ROOT/out" || fail "-s -v failed"
grep -q '^morla, Version 0.0 - Build: 44, ' "$E2E_ROOT/out" || fail "version line: $(cat "$E2E_ROOT/out")"
echo "silent_mode: passed"
