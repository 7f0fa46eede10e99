#!/usr/bin/env bash
# Prints what the report command writes for each session fixture of tests/data/sessions, with
# the startup files of tests/data/startup/debian: the text report, the JSON report (its build
# time and version left out), the provenance report, the environment.d context and the fixture
# read back as a saved dump. Run it with two builds and diff the two folders to see what a
# change did to the output:
#   tests/tools/report-outputs.sh build/before/morla /tmp/before
#   tests/tools/report-outputs.sh build/test/morla /tmp/after && diff -r /tmp/before /tmp/after
set -euo pipefail
morla="$(realpath "$1")"
out="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
root="$here/tests/data/startup/debian/root"
home="$here/tests/data/startup/debian/home"
mkdir -p "$out"
for fixture in "$here"/tests/data/sessions/*.env; do
  name="$(basename "$fixture" .env)"
  mapfile -t vars < <(grep -v '^#' "$fixture" | grep '=')
  run() {
    env -i "${vars[@]}" HOME="$home" MORLA_STARTUP_ROOT="$root" XDG_CONFIG_HOME="$home/.config" \
      "$morla" -s "$@" 2>&1 || echo "exit status $?"
  }
  run >"$out/$name.txt"
  run --format json | grep -v '"built"\|"version"' >"$out/$name.json"
  run --provenance >"$out/$name.provenance.txt"
  run --context environment.d >"$out/$name.environment-d.txt"
  run --context "file:$fixture" >"$out/$name.file.txt"
done
