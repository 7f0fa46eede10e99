#!/usr/bin/env bash
# Prints what "morla -s" shows for every fixture of tests/data, one file per fixture and view,
# so that two builds can be compared with "diff -r": the System section and the report (text and
# JSON), the places of the startup files (--provenance), the environment.d context, a saved
# session read back. Each session fixture is the starting environment; each startup fixture
# gives the home, the root that stands for "/" and the system variables file.
# The environment.d context is printed twice: of the fixture's root, and of this machine's own
# directories.
#   tests/tools/reader-outputs.sh BUILD_DIR OUT_DIR        then: diff -r OUT_BEFORE OUT_AFTER
set -u
build=${1:?build directory}
out=${2:?output directory}
morla="$(cd "$build" && pwd)/morla"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
data="$source_dir/tests/data"
# A fixed place for the copies, so that the paths printed are the same in every run.
work=/tmp/morla-reader-outputs
rm -rf "$work" "$out"
mkdir -p "$work" "$out"

views=(
  "report|"
  "json|--format json"
  "provenance|--provenance"
  "provenance-json|--provenance --format json"
  "environment.d|--context environment.d"
  "environment.d-json|--context environment.d --format json"
)

for startup in "$data"/startup/*/; do
  name=$(basename "$startup")
  files="$work/$name"
  mkdir -p "$files" && cp -a "$startup." "$files/"
  for session in "$data"/sessions/*.env; do
    sname=$(basename "$session" .env)
    # The session's variables, without the fixture's comment lines.
    mapfile -t vars < <(grep -v '^#' "$session" | grep '=')
    for view in "${views[@]}"; do
      label=${view%%|*}
      args=${view#*|}
      # shellcheck disable=SC2086
      env -i "${vars[@]}" HOME="$files/home" MORLA_STARTUP_ROOT="$files/root" \
        MORLA_SYSTEM_ENV_FILE="$files/root/etc/environment" NO_COLOR=1 \
        "$morla" -s --fail-on never $args >"$out/$name.$sname.$label" 2>"$out/$name.$sname.$label.err"
      echo "status $?" >>"$out/$name.$sname.$label.err"
    done
    env -i HOME="$files/home" MORLA_STARTUP_ROOT="$files/root" \
      MORLA_SYSTEM_ENV_FILE="$files/root/etc/environment" NO_COLOR=1 \
      "$morla" -s --fail-on never --context "file:$session" >"$out/$name.$sname.file" 2>&1
    echo "status $?" >>"$out/$name.$sname.file"
    # environment.d of this machine's own directories, with the fixture's home.
    env -i "${vars[@]}" HOME="$files/home" NO_COLOR=1 \
      "$morla" -s --fail-on never --context environment.d >"$out/$name.$sname.environment.d-machine" 2>&1
    echo "status $?" >>"$out/$name.$sname.environment.d-machine"
  done
done
# The log's clock time is not part of what is compared.
sed -i -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2}: //' "$out"/*
echo "$(ls "$out" | wc -l) outputs in $out"
