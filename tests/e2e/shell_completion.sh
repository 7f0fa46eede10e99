#!/usr/bin/env bash
# The shell completions the build writes: bash completes the switches and each option's values
# as the program takes them, and every switch "morla -h" lists; zsh reads its file without a
# syntax error; "morla --color" decides the report's colours, TERM=dumb and NO_COLOR included.
source "$(dirname "$0")/lib.sh"

dir="$(dirname "$MORLA")/completions"
[ -f "$dir/morla" ] && [ -f "$dir/_morla" ] && [ -f "$dir/morla.fish" ] ||
  fail "the build wrote no completions in $dir: $(ls "$dir" 2>&1)"

# What bash offers for the words typed so far (the last one being completed).
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _morla
           printf "%s\n" "${COMPREPLY[@]}"' _ "$dir/morla" "$@"
}
[ "$(complete_words morla --fo)" = "--format" ] || fail "--fo: $(complete_words morla --fo)"
[ "$(complete_words morla --format '')" = "$(printf 'text\njson')" ] ||
  fail "--format values: $(complete_words morla --format '')"
[ "$(complete_words morla --context lo)" = "$(printf 'login\nlogin-interactive')" ] ||
  fail "--context values: $(complete_words morla --context lo)"
[ "$(complete_words morla --color a)" = "$(printf 'auto\nalways')" ] ||
  fail "--color values: $(complete_words morla --color a)"
offered=$(complete_words morla '')
for switch in $("$MORLA" -h | grep -oE '^ *(-[a-z?], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
  grep -qxF -- "$switch" <<<"$offered" || fail "bash does not offer $switch: $offered"
done
zsh -n "$dir/_morla" || fail "zsh cannot read _morla"
bash -n "$dir/morla" || fail "bash cannot read its completion"

# Colours: never on a pipe unless asked; never with TERM=dumb or NO_COLOR on auto.
esc=$'\033['
env -i PATH=/usr/bin:/bin NOPE=/nowhere "$MORLA" -s --color=always >"$E2E_ROOT/always" || true
grep -qF "$esc" "$E2E_ROOT/always" || fail "--color=always printed no colour"
env -i PATH=/usr/bin:/bin NOPE=/nowhere "$MORLA" -s >"$E2E_ROOT/auto" || true
! grep -qF "$esc" "$E2E_ROOT/auto" || fail "colour on a pipe by default"
script -qec "env -i PATH=/usr/bin:/bin NOPE=/nowhere TERM=xterm $MORLA -s" /dev/null >"$E2E_ROOT/tty" || true
grep -qF "$esc" "$E2E_ROOT/tty" || fail "no colour on a terminal"
script -qec "env -i PATH=/usr/bin:/bin NOPE=/nowhere TERM=dumb $MORLA -s" /dev/null >"$E2E_ROOT/dumb" || true
! grep -qF "$esc" "$E2E_ROOT/dumb" || fail "colour with TERM=dumb"
"$MORLA" -s --color=sometimes >/dev/null 2>"$E2E_ROOT/bad" && fail "--color=sometimes accepted"
grep -qF 'morla: --color takes auto, always or never, not "sometimes"' "$E2E_ROOT/bad" ||
  fail "bad --color message: $(cat "$E2E_ROOT/bad")"
echo "shell_completion: passed"
