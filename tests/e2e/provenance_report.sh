#!/usr/bin/env bash
# "morla -s --provenance" and the JSON report on a home and a system root of startup files (the
# test's copy of tests/data/startup/debian): each variable followed by the places that set it,
# each entry by the place that added it, the line for what no file sets, the verdict; the JSON
# report carries the same and the schema accepts it.
source "$(dirname "$0")/lib.sh"

schema="$MORLA_SOURCE_DIR/packaging/morla-report.schema.json"
files="$E2E_ROOT/files"
mkdir -p "$files"
cp -a "$MORLA_SOURCE_DIR/tests/data/startup/debian/." "$files/"
ln -s /etc/environment "$files/root/usr/lib/environment.d/99-environment.conf"
ln -s /dev/null "$files/root/etc/environment.d/30-vendor-path.conf"
home="$files/home"

run() {
  env -i HOME="$home" MORLA_STARTUP_ROOT="$files/root" \
    MORLA_SYSTEM_ENV_FILE="$files/root/etc/environment" \
    PATH="$home/.local/bin:/usr/local/bin:/usr/bin:/bin:/snap/bin" ONLY_IN_BASHRC=yes \
    DISPLAY=:0 "$MORLA" -s "$@"
}

run --provenance >"$E2E_ROOT/text" 2>/dev/null || fail "status $? with --provenance"
text="$E2E_ROOT/text"
expect() {
  grep -qxF -- "$1" "$text" || fail "no line \"$1\" in: $(cat "$text")"
}
expect "    [multiple entries] PATH=$home/.local/bin:/usr/local/bin:/usr/bin:/bin:/snap/bin"
expect "      @ ~/.profile:23: prepends $home/.local/bin; read by bash and sh login shells; under a condition"
expect "      [path not found] $home/.local/bin"
expect "        @ Added by ~/.profile:23, read by bash and sh login shells, under a condition."
expect "        @ Not added by any startup file Morla reads."
expect "      @ ~/.bashrc:12: sets and exports yes; read by interactive bash"
expect "      @ Set only in ~/.bashrc (interactive bash): programs started from the desktop menu and systemd user services do not see it."
grep -q "^      @ Not set in any startup file Morla reads\. Usually set by " "$text" ||
  fail "no catalogue line for DISPLAY: $(cat "$text")"
# The masked vendor file adds nothing.
! grep -q "vendor" "$text" || fail "a masked file was read: $(grep vendor "$text")"

# Without the switch, the text report is as before.
run >"$E2E_ROOT/plain" 2>/dev/null || true
! grep -q "@ " "$E2E_ROOT/plain" || fail "origin lines without --provenance"

run --format json >"$E2E_ROOT/report.json" 2>/dev/null || fail "json status $?"
python3 - "$schema" "$E2E_ROOT/report.json" "$home" <<'PY' || fail "json: $(head -c 3000 "$E2E_ROOT/report.json")"
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
report = json.load(open(sys.argv[2]))
jsonschema.validate(report, schema)
home = sys.argv[3]
user = {v["name"]: v for v in report["sections"][0]["variables"]}
entry = user["PATH"]["entries"][0]["provenance"]["places"]
assert [(p["file"], p["line"], p["how"], p["prepended"]) for p in entry] == \
    [("~/.profile", 23, "prepends", [home + "/.local/bin"])], entry
assert entry[0]["path"] == home + "/.profile" and entry[0]["conditional"], entry
assert entry[0]["read_by"] == ["login-sh", "login-bash"], entry
bashrc = user["ONLY_IN_BASHRC"]["provenance"]
assert bashrc["match"] == "matched" and bashrc["verdict"].startswith("Set only in ~/.bashrc"), bashrc
display = user["DISPLAY"]["provenance"]
assert display["places"] == [] and display["match"] == "not-matched", display
assert display["not_set"].startswith("Not set in any startup file Morla reads."), display
status = {f["file"]: f["status"] for f in report["startup"]["files"]}
assert status["/etc/environment.d/30-vendor-path.conf"] == "masked", status
assert status["/usr/lib/environment.d/30-vendor-path.conf"] == "overridden", status
assert status["/usr/lib/environment.d/10-desktop.conf"] == "overridden", status
PY
echo "provenance_report: passed"
