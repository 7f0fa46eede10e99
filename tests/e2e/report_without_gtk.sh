#!/usr/bin/env bash
# Everything that opens no window runs without a window library: the usage, the version and
# the report (each silent-mode switch), with and without a display, load no GTK library, need
# no display and write what they should. A start that wants a window but has no display says so
# in one line and ends with status 2.
source "$(dirname "$0")/lib.sh"

sys="$E2E_ROOT/environment"
printf 'LANG=C.UTF-8\n' >"$sys"
printf 'A=1\nB=/nowhere\n' >"$E2E_ROOT/dump"
trace="$E2E_ROOT/ld"

# Runs morla with the loader tracing which libraries it loads; the trace lands in $trace.*, the
# output in $E2E_ROOT/out and err. Usage: traced ENV... -- ARG...
traced() {
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  rm -f "$trace".*
  env "${envs[@]}" LD_DEBUG=libs LD_DEBUG_OUTPUT="$trace" HOME="$HOME" \
    MORLA_SYSTEM_ENV_FILE="$sys" "$MORLA" "$@" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err"
}
# The libraries the run loaded, one per line.
loaded() { cat "$trace".* | sed -n 's/.*calling init: //p'; }
no_gtk() {
  local what="$1"
  loaded | grep -q 'libwx_baseu' || fail "$what: the trace shows no toolkit base (no trace?)"
  ! loaded | grep -Eq 'libgtk|libgdk|libwx_gtk' || fail "$what loaded GTK: $(loaded | grep -E 'gtk|gdk')"
  # Nothing here goes on the network; libcurl alone brings some thirty libraries to load.
  ! loaded | grep -q 'libcurl' || fail "$what loaded libcurl"
}

for display in none "$DISPLAY"; do
  if [ "$display" = none ]; then envs=(-u DISPLAY -u WAYLAND_DISPLAY); else envs=(DISPLAY="$display"); fi
  where="display $display"

  status=0
  traced "${envs[@]}" -- -h || status=$?
  [ "$status" -eq 0 ] || fail "-h, $where: status $status: $(cat "$E2E_ROOT/err")"
  head -n 1 "$E2E_ROOT/out" | grep -q '^Usage: morla ' || fail "-h, $where: $(head -n 3 "$E2E_ROOT/out")"
  grep -q -- '--provenance' "$E2E_ROOT/out" || fail "-h, $where: usage incomplete"
  no_gtk "-h, $where"

  status=0
  traced "${envs[@]}" -- -s --bogus || status=$?
  [ "$status" -eq 2 ] || fail "a bad switch, $where: status $status"
  grep -q '^Usage: morla ' "$E2E_ROOT/err" || fail "a bad switch, $where: no usage on stderr"
  [ ! -s "$E2E_ROOT/out" ] || fail "a bad switch, $where: $(cat "$E2E_ROOT/out")"
  no_gtk "a bad switch, $where"

  for args in "-s" "-s --format json" "-s --fail-on never" "-s --provenance" "--which sh" \
              "-s --context file:$E2E_ROOT/dump" "-s --compare file:$E2E_ROOT/dump" "-s -v"; do
    # shellcheck disable=SC2086
    traced "${envs[@]}" -- $args || true
    [ -s "$E2E_ROOT/out" ] || fail "$args, $where: no output: $(cat "$E2E_ROOT/err")"
    no_gtk "$args, $where"
  done
  traced "${envs[@]}" -- -s --format json || true
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["schema_version"] == 1' \
    "$E2E_ROOT/out" || fail "--format json, $where: no JSON report"
  traced "${envs[@]}" -- -s || true
  grep -qx '    \[text\] LANG=C.UTF-8' "$E2E_ROOT/out" || fail "-s, $where: $(cat "$E2E_ROOT/out")"
done

# The version on standard output with and without a display, no -s needed, no window.
for display in none "$DISPLAY"; do
  if [ "$display" = none ]; then envs=(-u DISPLAY -u WAYLAND_DISPLAY); else envs=(DISPLAY="$display"); fi
  for switch in -v --version; do
    status=0
    traced "${envs[@]}" -- "$switch" || status=$?
    [ "$status" -eq 0 ] || fail "$switch, display $display: status $status: $(cat "$E2E_ROOT/err")"
    [ "$(wc -l <"$E2E_ROOT/out")" -eq 1 ] && grep -qx "morla, $VERSION_TEXT, .*" "$E2E_ROOT/out" ||
      fail "$switch, display $display: $(cat "$E2E_ROOT/out")"
    [ ! -s "$E2E_ROOT/err" ] || fail "$switch, display $display wrote on stderr: $(cat "$E2E_ROOT/err")"
    no_gtk "$switch, display $display"
  done
done

# A window asked for without a display: one line on standard error, status 2, no toolkit error.
for args in "" "-d 3"; do
  status=0
  # shellcheck disable=SC2086
  traced -u DISPLAY -u WAYLAND_DISPLAY -- $args || status=$?
  [ "$status" -eq 2 ] || fail "'morla $args' without a display: status $status: $(cat "$E2E_ROOT/err")"
  [ ! -s "$E2E_ROOT/out" ] || fail "'morla $args' without a display wrote: $(cat "$E2E_ROOT/out")"
  [ "$(wc -l <"$E2E_ROOT/err")" -eq 1 ] || fail "'morla $args' without a display: $(cat "$E2E_ROOT/err")"
  grep -q "no display" "$E2E_ROOT/err" && grep -q "morla -s" "$E2E_ROOT/err" ||
    fail "'morla $args' without a display: $(cat "$E2E_ROOT/err")"
  no_gtk "'morla $args' without a display"
done

# No window program beside the command: a message, status 2, no window.
mkdir -p "$E2E_ROOT/alone"
cp "$MORLA" "$E2E_ROOT/alone/morla"
status=0
"$E2E_ROOT/alone/morla" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
[ "$status" -eq 2 ] || fail "without the window program: status $status"
grep -q "cannot start the window program $E2E_ROOT/alone/morla-gui: No such file or directory" \
  "$E2E_ROOT/err" || fail "without the window program: $(cat "$E2E_ROOT/err")"
# The report still works from that copy.
env -u DISPLAY HOME="$HOME" MORLA_SYSTEM_ENV_FILE="$sys" "$E2E_ROOT/alone/morla" -s --fail-on never >"$E2E_ROOT/out" 2>&1 ||
  fail "the command alone: -s failed: $(cat "$E2E_ROOT/out")"
echo "report_without_gtk: passed"
