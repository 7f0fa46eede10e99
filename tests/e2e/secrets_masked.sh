#!/usr/bin/env bash
# Secrets planted in the environment, in a startup file and in environment.d reach no output of
# the report command: the text and JSON reports, with provenance (which quotes the startup
# lines), the which-command answer, a saved dump compared with this session, environment.d.
# Neither their bytes nor their base64 appear; with --show-secrets they do (so the test sees
# what it looks for), and the JSON reports still validate against the schema.
source "$(dirname "$0")/lib.sh"

schema="$MORLA_SOURCE_DIR/packaging/morla-report.schema.json"
home="$E2E_ROOT/files/home"
root="$E2E_ROOT/files/root"
mkdir -p "$home/.config/environment.d" "$root/etc"
: >"$root/etc/environment"

# Twenty made-up secrets in the forms their issuers use; the part that must not leak is the
# value, or for an address its password.
declare -A planted=(
  [GITHUB_TOKEN]=ghp_Zq8mN3pR7sT1wY4zA6bC0dE5gH2jK9LxQwEr
  [AWS_SECRET_ACCESS_KEY]=wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY
  [AWS_ACCESS_KEY_ID]=AKIAQ3EXAMPLE7ZZTEST
  [OPENAI_API_KEY]=sk-proj-Tq7Xw9Vb2Nm4Kp6Lr8Hs1Jd3Fg5Zc0Ya
  [SLACK_BOT_TOKEN]=xoxb-123456789012-1234567890123-AbCdEfGhIjKlMnOpQrStUvWx
  [STRIPE_SECRET_KEY]=sk_live_4eC39HqLyjWDarjtT1zdp7dc
  [NPM_TOKEN]=npm_Ab3De6Gh9Jk2Mn5Pq8St1Vw4Yz7Bc0Ef3Gh
  [MYSQL_PWD]=Tr0ub4dor-and-3
  [PGPASSWORD]=correct-horse-battery-staple
  [REDIS_PASSWORD]=Rz9-kLm2-pQw7-xYv4
  [JWT_SECRET]=Kf8sLq2Wm9Xv4Bz7Nc1Rt6Yh3Jp0Dg5AeUi
  [HF_TOKEN]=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
  [GITLAB_TOKEN]=glpat-Xy7Zq2Wm9Kv4Bn8Rt1Lp
  [SENTRY_AUTH_TOKEN]=sntrys_Mq4Nw7Ex2Rv9Ty5Ub8Ic3Od6Pa1Fs0Gh
  [API_KEY]=Jd8Kf3Lg7Mh2Nj6Pk1Ql5Rm9Sn4Tp0VqWr
  [ID_TOKEN]=eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhbm4iLCJpYXQiOjE3MDAwMDAwMDB9.Xq3Kd8Lw2Mv7Nb4Pc9Rf1Sg6Th0
  [AUTH_HEADER]="Bearer Vk2Lp8Qm4Rn9Sw3Tx7Uy1Zb5Ac0Dd6Ef"
)
declare -A urls=(
  [DATABASE_URL]="postgres://app:Pa55w0rdXyzQ@db.internal:5432/app|Pa55w0rdXyzQ"
  [AMQP_URL]="amqp://worker:Wq7Er4Ty9Ui2@mq.internal/vhost|Wq7Er4Ty9Ui2"
  [HTTPS_PROXY]="http://ann:Px8Yz3Wq6Lk1@proxy.example.com:3128|Px8Yz3Wq6Lk1"
)
vars=(PATH=/usr/bin:/bin HOME="$home" MORLA_STARTUP_ROOT="$root"
  MORLA_SYSTEM_ENV_FILE="$root/etc/environment")
secrets=()
for name in "${!planted[@]}"; do
  vars+=("$name=${planted[$name]}")
  value="${planted[$name]}"
  secrets+=("${value#Bearer }")
done
for name in "${!urls[@]}"; do
  vars+=("$name=${urls[$name]%|*}")
  secrets+=("${urls[$name]#*|}")
done
[ "${#secrets[@]}" -eq 20 ] || fail "planted ${#secrets[@]} secrets, not 20"

# Provenance quotes the line that set a value; environment.d sets one of its own.
printf 'export GITHUB_TOKEN=%s\nexport PGPASSWORD=%s\nulimit -c >"$HOME/core-limit"\n' \
  "${planted[GITHUB_TOKEN]}" "${planted[PGPASSWORD]}" >"$home/.profile"
printf 'VAULT_TOKEN=hvs.Kq7Lw2Mx9Nv4Bc8Rt1Yp\n' >"$home/.config/environment.d/50-vault.conf"
secrets+=("hvs.Kq7Lw2Mx9Nv4Bc8Rt1Yp")
# A saved dump of the same environment with one secret changed: the comparison must tell it
# without showing either side.
env -i "${vars[@]}" GITHUB_TOKEN=ghp_Another0Token1For2The3Dump4Abcdefgh env -0 >"$E2E_ROOT/dump.env"
secrets+=("ghp_Another0Token1For2The3Dump4Abcdefgh")

run() {
  env -i "${vars[@]}" "$MORLA" -s "$@" 2>&1 || true
}
out="$E2E_ROOT/out"
mkdir -p "$out"
run >"$out/text"
run --format json >"$out/json"
run --provenance >"$out/provenance"
run --which ls >"$out/which"
run --which ls --format json >"$out/which.json"
run --context environment.d >"$out/environment-d"
run --context environment.d --format json >"$out/environment-d.json"
run --context "file:$E2E_ROOT/dump.env" --compare session >"$out/compare"
run --context "file:$E2E_ROOT/dump.env" --compare session --format json >"$out/compare.json"
run --context "file:$E2E_ROOT/dump.env" >"$out/file"

for s in "${secrets[@]}"; do
  b64=$(printf %s "$s" | base64 -w0)
  for f in "$out"/*; do
    ! grep -qF -- "$s" "$f" || fail "$(basename "$f") shows a secret: $(grep -F -- "$s" "$f" | head -3)"
    ! grep -qF -- "$b64" "$f" || fail "$(basename "$f") shows a secret's base64"
  done
done

# What is shown instead: the mask, what it is, the finding; the address keeps all but its
# password; the comparison tells the changed token by its fingerprint.
grep -qxF "    [text] GITHUB_TOKEN=••••••••" "$out/text" || fail "no masked GITHUB_TOKEN: $(grep GITHUB "$out/text")"
grep -qF "! warning [secret-in-environment] Holds a secret (GitHub token, 40 characters)" "$out/text" ||
  fail "no secret finding: $(grep -A2 GITHUB "$out/text")"
grep -qF "DATABASE_URL=postgres://app:••••••••@db.internal:5432/app" "$out/text" ||
  fail "the address is not masked to its password: $(grep DATABASE "$out/text")"
grep -qE '^~ GITHUB_TOKEN$' "$out/compare" || fail "the comparison lost the changed token: $(cat "$out/compare")"
grep -qE '^    [-+] •••••••• \(secret [0-9a-f]{12}\)$' "$out/compare" ||
  fail "no fingerprint beside the mask: $(grep -A2 GITHUB "$out/compare")"
for f in json environment-d.json compare.json; do
  python3 - "$schema" "$out/$f" <<'PY' || fail "$f does not validate"
import json, sys, jsonschema
jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))
PY
done
python3 - "$out/json" <<'PY' || fail "the JSON report has no secret object for GITHUB_TOKEN"
import json, sys
doc = json.load(open(sys.argv[1]))
var = next(v for s in doc["sections"] for v in s["variables"] if v["name"] == "GITHUB_TOKEN")
assert var["secret"]["what"] == "GitHub token" and var["secret"]["length"] == 40, var
assert len(var["secret"]["fingerprint"]) == 12
PY

# The report command's memory holds every secret it read: it leaves no core file, nor does
# anything it starts (the login shell reports its own limit).
if (ulimit -c unlimited) 2>/dev/null; then
  (ulimit -c unlimited && run --context login >/dev/null)
else
  run --context login >/dev/null # a hard limit below: the check shows less, but still holds
fi
[ "$(cat "$home/core-limit" 2>/dev/null)" = 0 ] ||
  fail "the report command may leave a core file: limit $(cat "$home/core-limit" 2>/dev/null)"

# The switch shows them: the test would see a leak.
run --show-secrets >"$out/shown"
grep -qF -- "${planted[GITHUB_TOKEN]}" "$out/shown" || fail "--show-secrets did not show the token"
grep -qF -- "Pa55w0rdXyzQ" "$out/shown" || fail "--show-secrets did not show the password"
echo "ok: ${#secrets[@]} secrets in 10 outputs, none shown"
