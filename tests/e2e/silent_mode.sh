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
# Standard error holds the summary line alone.
[ "$(cat "$E2E_ROOT/err")" = "0 paths not found" ] || fail "summary: $(cat "$E2E_ROOT/err")"

# A missing directory in PATH: a warning, so status 0 by default and 1 with --fail-on warning;
# the entry says so.
printf 'PATH=%s:%s/gone\n' "$existing" "$E2E_ROOT" >"$sys"
status=0
run_silent || status=$?
[ "$status" -eq 0 ] || fail "status $status with a missing PATH entry"
status=0
env -i HOME="$HOME" MORLA_SYSTEM_ENV_FILE="$sys" "$MORLA" -s --fail-on warning >/dev/null 2>&1 ||
  status=$?
[ "$status" -eq 1 ] || fail "status $status with a missing PATH entry and --fail-on warning"
run_silent || true
grep -q "\[path not found\] $E2E_ROOT/gone\$" "$out" || fail "missing entry not reported: $(cat "$out")"
[ "$(cat "$E2E_ROOT/err")" = "1 path not found" ] || fail "summary: $(cat "$E2E_ROOT/err")"

# An unreadable system file: status 2 with a message, the User section still printed.
rm -f "$sys"
status=0
run_silent || status=$?
[ "$status" -eq 2 ] || fail "status $status without the system file"
grep -q "cannot be read" "$E2E_ROOT/err" || fail "no message about the system file: $(cat "$E2E_ROOT/err")"
grep -q '^  User$' "$out" || fail "User section missing when the system file is unreadable"
tail -n 1 "$E2E_ROOT/err" | grep -qx '[0-9]* paths\? not found' || fail "no summary last: $(cat "$E2E_ROOT/err")"

# A system file that is no regular file, or too large, is refused without blocking: status 2,
# the file and the reason on standard error (no registry key name), the User section printed.
mkfifo "$E2E_ROOT/fifo"
mkdir -p "$E2E_ROOT/adir"
head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' '#' >"$E2E_ROOT/big"
for bad in "$E2E_ROOT/fifo:it is a FIFO, not a regular file" \
           "$E2E_ROOT/adir:it is a directory, not a regular file" \
           "/dev/null:it is a device, not a regular file" \
           "$E2E_ROOT/big:it is larger than 1 MiB"; do
  file="${bad%%:*}" reason="${bad#*:}"
  status=0
  env -i HOME="$HOME" MORLA_SYSTEM_ENV_FILE="$file" MYVAR=1 \
    timeout 20 "$MORLA" -s >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
  [ "$status" -eq 2 ] || fail "status $status for $file"
  grep -qF "\"$file\" cannot be read: $reason" "$E2E_ROOT/err" || fail "reason for $file: $(cat "$E2E_ROOT/err")"
  ! grep -q "HKEY_" "$E2E_ROOT/err" || fail "registry words for $file: $(cat "$E2E_ROOT/err")"
  grep -q '^    \[text\] MYVAR=1$' "$E2E_ROOT/out" || fail "User section missing for $file"
  # The System heading, then only the summary line.
  [ "$(sed -n '/^  System$/,$p' "$out" | grep -c '^    ')" -eq 0 ] || fail "System section not empty for $file"
  tail -n 1 "$out" | grep -q '^3 variables, 0 errors, 0 warnings$' || fail "summary: $(tail -n 1 "$out")"
done

# The variables of a desktop session: only the broken PATH entries are missing paths, and
# nothing printed can steer the terminal.
printf 'LANG=C.UTF-8\n' >"$sys"
status=0
run_silent PATH="~/bin:$existing::$E2E_ROOT/gone" MANPATH=":$existing" DISPLAY=:1 \
  LANGUAGE=en_US:en GTK_MODULES=gail:atk-bridge LS_COLORS='rs=0:di=01;34:ln=01;36' \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus LESSOPEN='| /usr/bin/lesspipe %s' \
  http_proxy=http://proxy:3128/ PYTHONPATH=src:lib EDITOR=vim \
  CRAFTED="$(printf 'a\xc2\x9b2J\xe2\x80\xaeb\x1b[31m')" || status=$?
# EDITOR=vim is not on that PATH: an error.
[ "$status" -eq 1 ] || fail "status $status for the session"
grep -q '! error \[command-not-found\] The program "vim"' "$out" || fail "vim: $(cat "$out")"
for plain in DISPLAY=:1 LANGUAGE=en_US:en GTK_MODULES=gail:atk-bridge \
             "LS_COLORS=rs=0:di=01;34:ln=01;36" DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus \
             "LESSOPEN=| /usr/bin/lesspipe %s" EDITOR=vim; do
  grep -qxF "    [text] $plain" "$out" || fail "$plain is not plain text: $(cat "$out")"
done
grep -qxF '    [URL] http_proxy=http://proxy:3128/' "$out" || fail "proxy: $(cat "$out")"
# The catalogue knows PYTHONPATH as a list of paths: relative entries are entries, and warned of.
grep -qxF '    [multiple entries] PYTHONPATH=src:lib' "$out" || fail "PYTHONPATH: $(cat "$out")"
[ "$(grep -c '! warning \[relative-entry\]' "$out")" -eq 2 ] || fail "relative entries: $(cat "$out")"
[ "$(grep -c 'path not found' "$out")" -eq 2 ] || fail "missing paths: $(grep 'not found' "$out")"
[ "$(cat "$E2E_ROOT/err")" = "2 paths not found" ] || fail "summary: $(cat "$E2E_ROOT/err")"
grep -qxF '      [path not found] ~/bin' "$out" || fail "~/bin: $(cat "$out")"
grep -qxF "      [path not found] $E2E_ROOT/gone" "$out" || fail "gone: $(cat "$out")"
grep -qxF '    [text] CRAFTED=a\u009B2J\u202Eb\x1B[31m' "$out" || fail "escapes: $(grep CRAFTED "$out")"
! LC_ALL=C grep -q $'\x1b\|\xc2\x9b\|\xe2\x80\xae' "$out" || fail "raw control characters in the output"

# The usage on a bad switch, the version on -v.
status=0
env -i "$MORLA" -s --bogus >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
[ "$status" -eq 2 ] || fail "bad switch gave status $status"
grep -q "Usage" "$E2E_ROOT/err" || fail "no usage text on a bad switch"
env -i "$MORLA" -s -v >"$E2E_ROOT/out" || fail "-s -v failed"
grep -q "^morla, $VERSION_TEXT, " "$E2E_ROOT/out" || fail "version line: $(cat "$E2E_ROOT/out")"
echo "silent_mode: passed"
