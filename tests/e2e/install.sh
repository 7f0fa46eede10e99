#!/usr/bin/env bash
# Installed as a user installs from source: `cmake --install --strip` into a temporary prefix.
# The installed, stripped program starts with its version in the title, shows a shipped tip and
# opens the manual with F1 (both found in <prefix>/share/morla); the menu entry validates and
# names the window's class; the manual page has no warnings.
source "$(dirname "$0")/lib.sh"

build="$(dirname "$MORLA")"
prefix="$E2E_ROOT/prefix"
"${MORLA_CMAKE:-cmake}" --install "$build" --prefix "$prefix" --strip >"$E2E_ROOT/install.log" ||
  fail "cmake --install failed: $(cat "$E2E_ROOT/install.log")"

for f in bin/morla libexec/morla/morla-gui share/morla/morlaHelp.htb share/morla/morla-Tips.txt \
  share/applications/morla.desktop share/icons/hicolor/48x48/apps/morla.png \
  share/icons/hicolor/scalable/apps/morla.svg share/man/man1/morla.1.gz \
  share/doc/morla/README.md share/doc/morla/LICENSE share/morla/morla-which.schema.json \
  share/bash-completion/completions/morla share/zsh/vendor-completions/_morla \
  share/fish/vendor_completions.d/morla.fish; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ ! -e "$prefix/bin/morlaHelp.htb" ] || fail "the help book went into bin/"
for f in bin/morla libexec/morla/morla-gui; do
  [ -z "$(readelf -SW "$prefix/$f" | grep -w '\.symtab')" ] || fail "$f is not stripped"
done
# The installed command answers without a display and finds the shipped catalogue.
env -u DISPLAY "$prefix/bin/morla" -v >"$E2E_ROOT/version" || fail "the installed -v failed"
grep -q "^morla, $VERSION_TEXT, " "$E2E_ROOT/version" || fail "installed -v: $(cat "$E2E_ROOT/version")"
env -u DISPLAY PYTHONPATH=a:b "$prefix/bin/morla" -s --fail-on never >"$E2E_ROOT/report" 2>&1 ||
  fail "the installed -s failed: $(cat "$E2E_ROOT/report")"
grep -qxF '    [multiple entries] PYTHONPATH=a:b' "$E2E_ROOT/report" ||
  fail "the installed report does not read the catalogue: $(grep PYTHONPATH "$E2E_ROOT/report")"

desktop="$prefix/share/applications/morla.desktop"
desktop-file-validate "$desktop" >"$E2E_ROOT/validate.out" 2>&1 ||
  fail "the desktop file does not validate: $(cat "$E2E_ROOT/validate.out")"
# Not even a hint (two main categories put the entry into two menus).
[ ! -s "$E2E_ROOT/validate.out" ] || fail "desktop-file-validate: $(cat "$E2E_ROOT/validate.out")"
grep -q '^Exec=morla$' "$desktop" || fail "the desktop file does not start morla"
grep -q '^Icon=morla$' "$desktop" || fail "the desktop file names another icon"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/morla.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/morla.1.gz" 2>/dev/null |
  grep -q "view the environment variables of the user" || fail "the manual page does not read back"

MORLA="$prefix/bin/morla"
start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE") || true
[ -n "$main" ] || fail "the installed program showed no main window"
# The desktop groups the window under the menu entry by the window's class.
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ -n "$class" ] || fail "the window has no WM_CLASS"
grep -qx "StartupWMClass=$class" "$desktop" ||
  fail "StartupWMClass is not the window's class $class"
dismiss_tip

open_help "$main" >/dev/null || fail "F1 opened no help window"
exit_by_accelerator "$pid" "$main" || fail "the installed program ended with an error"
grep -q "Cannot find" "$E2E_ROOT"/stderr.* && fail "a shipped file was not found"
echo "install: passed"
