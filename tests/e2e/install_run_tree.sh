#!/usr/bin/env bash
# `cmake --install` on a tree configured and built as scripts/run builds it (the `morla` target
# only), into a prefix of the user's own: it installs, and the installed manual page names the
# files where that prefix put them, reads without warnings, runs no paragraph into the next,
# lists each SEE ALSO page once and leaves out the variables only the tests use. With DESTDIR
# (a packager's staging folder) the page names the prefix, not the staging folder.
source "$(dirname "$0")/lib.sh"

cmake_bin="${MORLA_CMAKE:-cmake}"
built="$(dirname "$MORLA")"
tree="$E2E_ROOT/release"
# scripts/run's configuration, in a tree of the test's own.
"$cmake_bin" -S "$MORLA_SOURCE_DIR" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DMORLA_BUILD_TESTS=OFF \
  -DMORLA_BUILD_BENCH=OFF >"$E2E_ROOT/configure.log" 2>&1 ||
  fail "configuring as scripts/run does failed: $(tail -n 20 "$E2E_ROOT/configure.log")"
# What `cmake --build --target morla` leaves: the help files it depends on are made in the tree
# itself; the two programs and the shell completions (written by a tool of the core library:
# the slow part to compile) come from the build under test.
"$cmake_bin" --build "$tree" --target morla_help >"$E2E_ROOT/build.log" 2>&1 ||
  fail "building the help files failed: $(tail -n 20 "$E2E_ROOT/build.log")"
cp "$built/morla" "$built/morla-gui" "$tree/"
cp -r "$built/completions" "$tree/"
[ ! -e "$tree/morla.1.gz" ] || fail "the tree holds a manual page it was never asked to build"

# The page as man shows it, with a path that was broken after a "/" to fit a line joined again.
man_text() {
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null | sed -e ':a' -e '/\/$/{N;s/\/\n */\//;ta}'
}
# The text of one section of the page, its lines joined.
section() { awk -v s="$1" '/^[A-Z]/{on=($0==s); next} on' | tr -s ' \n' '  '; }
# The bodies of a section's paragraphs, one per line: the lines indented deeper than the tags
# ("       NAME"), joined until a tag or a blank line ends them.
bodies() {
  awk -v s="$1" '/^[A-Z]/{on=($0==s); next}
    !on {next}
    /^ *$/ || /^       [^ ]/ {if (p != "") print p; p=""; next}
    {sub(/^ +/, ""); p = p " " $0}
    END {if (p != "") print p}'
}

prefix="$E2E_ROOT/home/.local"
"$cmake_bin" --install "$tree" --prefix "$prefix" >"$E2E_ROOT/install.log" 2>&1 ||
  fail "cmake --install on the scripts/run tree failed: $(tail -n 20 "$E2E_ROOT/install.log")"
page="$prefix/share/man/man1/morla.1.gz"
[ -f "$page" ] || fail "no manual page installed"
[ -f "$prefix/share/doc/morla/changelog.gz" ] || fail "no changelog installed"
[ -x "$prefix/bin/morla" ] && [ -x "$prefix/libexec/morla/morla-gui" ] || fail "the programs are missing"
env -u DISPLAY "$prefix/bin/morla" -v | grep -q "^morla, $VERSION_TEXT, " || fail "the installed morla -v"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
text=$(man_text "$page")
for path in "$prefix/libexec/morla/morla-gui" "$prefix/share/morla/morlaHelp.htb" \
  "$prefix/share/morla/morla-Tips.txt" "$prefix/share/morla/morla-report.schema.json" \
  "$prefix/share/morla/morla-variables.txt" "$prefix/share/doc/morla/copyright"; do
  grep -qF "$path" <<<"$text" || fail "the manual page does not name $path"
  [ -e "$path" ] || fail "the manual page names $path, which is not installed"
done
! grep -qE '/usr/(libexec|share)/morla|/usr/share/doc/morla' <<<"$text" ||
  fail "the manual page names another prefix: $(grep -E '/usr/(libexec|share)' <<<"$text")"
# A paragraph run into the next shows as a name starting a sentence, its description after it:
# "... (else $XDG_RUNTIME_DIR/bus). MORLA_STARTUP_ROOT A directory that ...".
for name in ENVIRONMENT FILES OPTIONS; do
  body=$(bodies "$name" <<<"$text")
  [ -n "$body" ] || fail "the manual page has no $name section"
  run_in=$(grep -oE '[.)] +[A-Z][A-Z0-9_]{2,} +[A-Z][a-z]*\b' <<<"$body" || true)
  [ -z "$run_in" ] || fail "$name: a paragraph runs into the next: $run_in"
done
seen=$(section "SEE ALSO" <<<"$text" | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$')
[ -n "$seen" ] || fail "no SEE ALSO pages"
dup=$(sort <<<"$seen" | uniq -d)
[ -z "$dup" ] || fail "SEE ALSO lists twice: $dup"
[ "$(wc -l <<<"$seen")" -ge 4 ] || fail "SEE ALSO lost pages: $seen"
# Only the tests read these; the user's manual does not offer them.
for only_tests in MORLA_SYSTEM_ENV_FILE MORLA_STARTUP_ROOT; do
  ! grep -q "$only_tests" <<<"$text" || fail "the user's manual names $only_tests"
done

# A packager's staging folder: the files go below it, the page names the prefix.
"$cmake_bin" -E env DESTDIR="$E2E_ROOT/stage" "$cmake_bin" --install "$tree" --prefix /opt/morla-pkg \
  >"$E2E_ROOT/stage.log" 2>&1 || fail "install with DESTDIR failed: $(tail -n 20 "$E2E_ROOT/stage.log")"
staged="$E2E_ROOT/stage/opt/morla-pkg/share/man/man1/morla.1.gz"
[ -f "$staged" ] || fail "no manual page below DESTDIR"
staged_text=$(man_text "$staged")
grep -qF "/opt/morla-pkg/libexec/morla/morla-gui" <<<"$staged_text" ||
  fail "the staged page does not name the prefix"
! grep -qF "$E2E_ROOT/stage" <<<"$staged_text" || fail "the staged page names the staging folder"
echo "install_run_tree: passed"
