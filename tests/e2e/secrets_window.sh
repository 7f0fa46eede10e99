#!/usr/bin/env bash
# The window with secrets in its environment, the log file at the highest verbosity: after a
# start, a reload and exit, no file the program wrote (the log file, the
# preferences) holds a secret's bytes or their base64, nor does what it printed.
source "$(dirname "$0")/lib.sh"

mkdir -p "$DATA_DIR"
printf 'PrefVersion=3\n[LogFile]\nWanted=1\n[Log]\nVerbosity=5\n[TipOfDay]\nShow=0\n' >"$INI"
log="$DATA_DIR/MorlaLog.txt"
token=ghp_Wm4Xk9Lq2Rv7Bz3Nc8Tp1Yh6Jd0Fg5AsEr
password=Qz7Lm2Xw9Kv4
export GITHUB_TOKEN="$token" DATABASE_URL="postgres://app:$password@db.internal/app"
export AUTH_HEADER="Bearer Vk2Lp8Qm4Rn9Sw3Tx7Uy1Zb5Ac0Dd6Ef"
# A startup file sets one more: provenance quotes its line.
printf 'export VAULT_TOKEN=hvs.Kq7Lw2Mx9Nv4Bc8Rt1Yp\n' >"$HOME/.profile"
export VAULT_TOKEN=hvs.Kq7Lw2Mx9Nv4Bc8Rt1Yp

loads_logged() { [ "$(grep -c 'Message: Environment loaded: ' "$log" 2>/dev/null)" -ge "$1" ]; }
start_morla
pid=$MORLA_PID
win=$(find_window "$pid" "morla - Taldrove")
[ -n "$win" ] || fail "no main window"
wait_until 20 "the main window takes keys" window_ready "$win"
wait_until 20 "start-up's load logged" loads_logged 1
send_keys "$win" F3
wait_until 20 "the reload logged" loads_logged 2
exit_by_accelerator "$pid" "$win" || fail "morla ended with an error"
[ -s "$log" ] || fail "no log file"

for s in "$token" "$password" Vk2Lp8Qm4Rn9Sw3Tx7Uy1Zb5Ac0Dd6Ef hvs.Kq7Lw2Mx9Nv4Bc8Rt1Yp; do
  b64=$(printf %s "$s" | base64 -w0)
  for f in "$log" "$INI" "$E2E_ROOT"/stdout.* "$E2E_ROOT"/stderr.*; do
    [ -f "$f" ] || continue
    ! grep -qF -- "$s" "$f" || fail "$(basename "$f") holds a secret: $(grep -F -- "$s" "$f" | head -2)"
    ! grep -qF -- "$b64" "$f" || fail "$(basename "$f") holds a secret's base64"
  done
done
echo "secrets_window: passed"
