#!/usr/bin/env bash
# A new user's first start shows a shipped tip, F1 opens the manual, the tip index advances
# across runs; a copy of the program without its help book says so at start-up and, with no
# tips file anywhere, shows no tip.
source "$(dirname "$0")/lib.sh"

tips="$(dirname "$MORLA")/morla-Tips.txt"
[ -f "$(dirname "$MORLA")/morlaHelp.htb" ] || fail "the build put no help book beside morla"
[ -f "$tips" ] || fail "the build put no tips file beside morla"
# The line after the first tip: the index the next run starts from.
first_tip_next=$(awk '!/^#/ && NF {print NR; exit}' "$tips")

start_morla
pid=$MORLA_PID
main=$(find_window "$pid" "$MAIN_TITLE")
[ -n "$main" ] || fail "no main window"
dismiss_tip

# F1 opens the manual in a window of its own, at its contents page.
open_help "$main" >/dev/null || fail "F1 opened no help window"
exit_by_accelerator "$pid" "$main" || fail "morla ended with an error"
[ "$(ini_value TipOfDay Next)" = "$first_tip_next" ] ||
  fail "TipOfDay/Next is $(ini_value TipOfDay Next), expected $first_tip_next"
[ "$(ini_value TipOfDay Show)" = 1 ] || fail "TipOfDay/Show changed"
[ -z "$(xdotool search --onlyvisible --name "^Help: Morla$" 2>/dev/null)" ] ||
  fail "the help window outlived the program"

# A copy of the program alone: the book is missing, and so is any tips file.
copy_program "$E2E_ROOT/bin"
start_morla_copy() {
  "$E2E_ROOT/bin/morla" >"$E2E_ROOT/copy.out" 2>&1 &
  MORLA_PID=$!
  PIDS+=("$MORLA_PID")
}
start_morla_copy
pid=$MORLA_PID
# The message about the missing help book.
dismiss_box "^Error$"
main=$(find_window "$pid" "morla - Taldrove")
[ -n "$main" ] || fail "start-up did not go on after the message"
for i in $(seq 1 12); do  # well past the fifth idle event
  nudge_pointer "$i"
  sleep 0.25
done
[ -z "$(xdotool search --onlyvisible --name "Tip of the Day" 2>/dev/null)" ] ||
  fail "a tip dialog without any tips file"
exit_by_accelerator "$pid" "$main" || fail "the copy ended with an error"
[ "$(ini_value TipOfDay Next)" = "$first_tip_next" ] || fail "TipOfDay/Next changed without a tip"
echo "help_and_tips: passed"
