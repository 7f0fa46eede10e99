#!/usr/bin/env bash
# "morla -s --context systemd" against session buses that are none: a socket that accepts and
# never answers, one that answers with something else, one that refuses, no socket at all, a
# dbus-daemon that is stopped; and against addresses that are no socket (unixexec, tcp) or no
# address at all, where nothing may be started. Each ends well within 10 s (the program's own
# deadline is 3 s) with status 2 and a sentence that says which it was.
source "$(dirname "$0")/lib.sh"

sys="$E2E_ROOT/environment"
printf 'LANG=C.UTF-8\n' >"$sys"
bin="$E2E_ROOT/bin"
mkdir -p "$bin"

# peer.py PATH silent|says TEXT: listens at PATH; each connection is accepted and kept open,
# with TEXT written to it first.
cat >"$E2E_ROOT/peer.py" <<'PY'
import os, socket, sys
path, mode = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path + ".new")
server.listen(16)
os.rename(path + ".new", path)
kept = []
while True:
    peer, _ = server.accept()
    if mode == "says":
        peer.sendall(sys.argv[3].encode())
    kept.append(peer)
PY
start_peer() {
  python3 "$E2E_ROOT/peer.py" "$@" &
  PIDS+=("$!")
  wait_until 5 "the peer at $1 listens" test -S "$1"
}
start_peer "$E2E_ROOT/silent" silent
start_peer "$E2E_ROOT/web" says $'HTTP/1.1 400 Bad Request\r\n\r\n'
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$E2E_ROOT/stale"
# A TCP listener that writes down whether anyone came.
python3 - "$E2E_ROOT/port" "$E2E_ROOT/tcp-came" <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(4)
open(sys.argv[1] + ".new", "w").write(str(server.getsockname()[1]))
import os; os.rename(sys.argv[1] + ".new", sys.argv[1])
server.accept()
open(sys.argv[2], "w").write("someone came\n")
PY
PIDS+=("$!")
wait_until 5 "the TCP listener" test -s "$E2E_ROOT/port"
port=$(cat "$E2E_ROOT/port")
# A session bus of its own, stopped once it listens.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_ROOT/stopped" \
  --print-address=1 >"$E2E_ROOT/stopped.address" 2>/dev/null &
daemon=$!
PIDS+=("$daemon")
wait_until 5 "dbus-daemon listens" test -s "$E2E_ROOT/stopped.address"
kill -STOP "$daemon"
# dbus-launch stands for anything that would start a bus on the way.
printf '#!/bin/sh\ntouch "%s"\n' "$E2E_ROOT/launched" >"$bin/dbus-launch"
chmod +x "$bin/dbus-launch"

# read_context ADDRESS|-: morla -s --context systemd with that session bus address (- for none),
# bounded; its status in $status, its messages in $E2E_ROOT/err. What went wrong is added to
# $failures, so that one run tells every case.
failures=()
read_context() {
  local address=()
  [ "$1" != - ] && address=("DBUS_SESSION_BUS_ADDRESS=$1")
  local start end
  start=$(date +%s%N)
  status=0
  env -i HOME="$HOME" PATH="$bin:/usr/bin:/bin" DISPLAY="${DISPLAY:-:0}" TERM=dumb \
    "${SANITIZER_ENV[@]}" MORLA_SYSTEM_ENV_FILE="$sys" "${address[@]}" \
    timeout 20 "$MORLA" -s --context systemd >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" || status=$?
  end=$(date +%s%N)
  elapsed_ms=$(((end - start) / 1000000))
  [ "$elapsed_ms" -lt 10000 ] || failures+=("$1: took $elapsed_ms ms")
  [ "$status" -eq 2 ] || failures+=("$1: status $status")
}

no_manager='morla: No systemd user manager is running in this session'
cannot='morla: The systemd user manager cannot be asked'
only='only socket addresses are used (unix:path=, unix:abstract=, unix:runtime=yes)'
while IFS='|' read -r address message; do
  read_context "$address"
  grep -qxF -- "$message" "$E2E_ROOT/err" ||
    failures+=("$address: expected \"$message\", got \"$(cat "$E2E_ROOT/err")\"")
  echo "$address: $elapsed_ms ms"
done <<CASES
unix:path=$E2E_ROOT/silent|$cannot: the session bus at $E2E_ROOT/silent did not answer within 3000 ms
unix:path=$E2E_ROOT/stopped|$cannot: the session bus at $E2E_ROOT/stopped did not answer within 3000 ms
unix:path=$E2E_ROOT/web|$cannot: what answers at $E2E_ROOT/web is not a D-Bus bus: it said "HTTP/1.1 400 Bad Request"
unix:path=$E2E_ROOT/stale|$no_manager: nothing listens at $E2E_ROOT/stale (the connection was refused)
unix:path=$E2E_ROOT/none|$no_manager: there is no socket at $E2E_ROOT/none
unixexec:path=/usr/bin/touch,argv1=$E2E_ROOT/started|$cannot: the session bus address would start a program (transport "unixexec"); $only
tcp:host=127.0.0.1,port=$port|$cannot: the session bus address reaches out over the network (transport "tcp"); $only
-|$no_manager: DBUS_SESSION_BUS_ADDRESS is not set, and XDG_RUNTIME_DIR is not set to a path
CASES
kill -CONT "$daemon"
sleep 0.2
for made in started tcp-came launched; do
  [ ! -e "$E2E_ROOT/$made" ] || failures+=("something was started or reached: $made")
done
[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s\n' "${failures[@]}")"
echo "systemd_bus_peers: passed"
