#!/usr/bin/env bash
# Logout, kill and a closed terminal end Morla through its usual shutdown, for each of the three
# signals: with only the main window up and with the Options or the About dialog open, the
# window's size is saved and the single-instance lock is gone.
source "$(dirname "$0")/lib.sh"

size=600
mkdir -p "$DATA_DIR"

# No tip of the day: these runs are about the dialogs the test opens.
printf 'PrefVersion=3\n[TipOfDay]\nShow=0\n' >"$INI"

for sig in TERM HUP INT; do
  start_morla
  resize_main_window "$MORLA_PID" "SIG$sig"
  end_by_signal "$MORLA_PID" "$sig" "SIG$sig"
done

# Options > Setup ... and Help > About through the keyboard, as the user opens them.
for dialog in Options About; do
  for sig in TERM HUP INT; do
    what="SIG$sig with $dialog open"
    start_morla
    pid=$MORLA_PID
    resize_main_window "$pid" "$what"
    wait_until 10 "$what: the main window takes input" window_ready "$main"
    if [ "$dialog" = Options ]; then
      open_by_keys "$pid" "$main" "Options" F10 Right Down Return >/dev/null ||
        fail "$what: the dialog did not open"
    else
      open_by_keys "$pid" "$main" "About Morla" F10 Left Up Return >/dev/null ||
        fail "$what: the dialog did not open"
    fi
    end_by_signal "$pid" "$sig" "$what"
  done
done

echo "signals: passed"
