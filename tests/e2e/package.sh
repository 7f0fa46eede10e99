#!/usr/bin/env bash
# The Debian package as a packager builds it with `cpack -G DEB`: dependencies computed from the
# shared libraries, section and maintainer set, no lintian errors, the binary inside stripped;
# the program unpacked from it starts with its version in the title and leaves the update check
# at start-up off; a build that would turn it on is refused.
source "$(dirname "$0")/lib.sh"

build="$(dirname "$MORLA")"
cmake_bin="${MORLA_CMAKE:-cmake}"
cpack_bin="$(dirname "$cmake_bin")/cpack"
[ -x "$cpack_bin" ] || cpack_bin=cpack
# Built in a folder of the test's own, so that the build folder keeps no package traces.
"$cpack_bin" -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_ROOT/pkg" \
  >"$E2E_ROOT/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$E2E_ROOT/cpack.log")"
deb=$(ls "$E2E_ROOT"/pkg/morla_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package built"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morla ] || fail "package name $(field Package)"
[ "$(field Section)" = utils ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
for lib in libwxgtk3.2 libwxbase3.2 libcurl4 libc6; do
  field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done
# (grep -q on the listing's pipe would end it early, a failure under pipefail.)
contents=$(dpkg-deb -c "$deb")
grep -q '\./usr/share/morla/morlaHelp.htb$' <<<"$contents" || fail "no help book in share/morla"
for f in bash-completion/completions/morla zsh/vendor-completions/_morla \
  fish/vendor_completions.d/morla.fish; do
  grep -q "\./usr/share/$f\$" <<<"$contents" || fail "no completion $f in the package"
done
grep -q '^-rwxr-xr-x .* \./usr/libexec/morla/morla-gui$' <<<"$contents" ||
  fail "no window program in /usr/libexec/morla: $(grep bin/ <<<"$contents")"

lintian --tag-display-limit 0 "$deb" >"$E2E_ROOT/lintian.out" 2>&1 || true
! grep -q '^E:' "$E2E_ROOT/lintian.out" || fail "lintian errors: $(grep '^E:' "$E2E_ROOT/lintian.out")"
! grep -q '^W:' "$E2E_ROOT/lintian.out" || fail "lintian warnings: $(grep '^W:' "$E2E_ROOT/lintian.out")"

root="$E2E_ROOT/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/morla usr/libexec/morla/morla-gui; do
  [ -z "$(readelf -SW "$root/$f" | grep -w '\.symtab')" ] || fail "the packaged $f is not stripped"
done
MORLA="$root/usr/bin/morla"
start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE") || true
[ -n "$main" ] || fail "the packaged program showed no main window"
dismiss_tip
exit_by_accelerator "$pid" "$main" || fail "the packaged program ended with an error"
# A fresh start writes the defaults: the package manager brings the updates, not the program.
[ "$(ini_value Check4Update Wanted)" = 0 ] ||
  fail "the packaged program checks for updates at start-up: Wanted=$(ini_value Check4Update Wanted)"

# The same package from a build configured with the check on by default is refused.
sed 's/^set(CPACK_MORLA_UPDATE_CHECK_DEFAULT .*/set(CPACK_MORLA_UPDATE_CHECK_DEFAULT "ON")/' \
  "$build/CPackConfig.cmake" >"$E2E_ROOT/CPackConfigOn.cmake"
grep -q 'CPACK_MORLA_UPDATE_CHECK_DEFAULT "ON"' "$E2E_ROOT/CPackConfigOn.cmake" ||
  fail "the package configuration does not carry the update check default"
if "$cpack_bin" -G DEB --config "$E2E_ROOT/CPackConfigOn.cmake" -B "$E2E_ROOT/pkg-on" \
    >"$E2E_ROOT/cpack-on.log" 2>&1; then
  fail "a package was built with the update check on by default"
fi
grep -q 'MORLA_UPDATE_CHECK_DEFAULT=OFF' "$E2E_ROOT/cpack-on.log" ||
  fail "no reason for the refusal: $(tail -n 20 "$E2E_ROOT/cpack-on.log")"
[ -z "$(ls "$E2E_ROOT"/pkg-on/morla_*.deb 2>/dev/null)" ] || fail "a refused package was left behind"
echo "package: passed"
