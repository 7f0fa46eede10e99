# Shared helpers for the end-to-end tests: a temporary home, starting the real binary,
# finding its window and driving it with X input.
set -euo pipefail
[ -n "${E2E_TRACE:-}" ] && set -x

MORLA="${1:?path to the morla binary}"
# The window program morla hands a window over to, beside it in the build tree.
MORLA_GUI="$(dirname "$MORLA")/morla-gui"
# The version the build stamps in (CMakeLists.txt's project version), as the program spells it.
if [ -z "${MORLA_VERSION:-}" ]; then
  MORLA_VERSION=$(sed -n 's/^project(morla VERSION \([0-9.]*\).*/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")
fi
IFS=. read -r VERSION_MAJOR VERSION_MINOR VERSION_BUILD <<<"$MORLA_VERSION"
VERSION_TEXT="Version $VERSION_MAJOR.$VERSION_MINOR - Build: $VERSION_BUILD"
MAIN_TITLE="morla - Taldrove - $VERSION_TEXT"
E2E_ROOT="$(mktemp -d /tmp/morla-e2e-XXXXXX)"
export HOME="$E2E_ROOT/home"
export XDG_CONFIG_HOME="$E2E_ROOT/config"
export XDG_RUNTIME_DIR="$E2E_ROOT/run"
export NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# An X server started without -noreset resets when its last client leaves, and a program
# starting during the reset cannot open the display: between two runs of the program in one
# test nothing else may be connected, so one idle client stays connected for the whole test.
xprop -root -spy >/dev/null 2>&1 &
DISPLAY_HOLDER_PID=$!
DATA_DIR="$XDG_CONFIG_HOME/morla"
INI="$DATA_DIR/morla.ini"
# The single-instance lock file of a running program.
LOCK_FILE="$XDG_RUNTIME_DIR/morla-$(id -un)VaZer"
PIDS=()
# The sanitizer build's settings (suppressions among them) pass into the scripts' clean
# environments: env -i "${SANITIZER_ENV[@]}" ...
SANITIZER_ENV=()
for var in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!var:-}" ] && SANITIZER_ENV+=("$var=${!var}")
done

cleanup() {
  kill "$DISPLAY_HOLDER_PID" 2>/dev/null || true
  for p in "${PIDS[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
  rm -rf "$E2E_ROOT"
}
trap cleanup EXIT

# Fails the test; what the started programs wrote on stderr goes with it, since a program that
# ended early says why there.
fail() {
  echo "FAIL: $*" >&2
  local f
  # What the display showed when the test gave up, for a look afterwards.
  if [ -n "${E2E_FAIL_SHOTS:-}" ]; then
    mkdir -p "$E2E_FAIL_SHOTS"
    import -window root "$E2E_FAIL_SHOTS/$(basename "$0" .sh)-$$.png" 2>/dev/null || true
  fi
  for f in "$E2E_ROOT"/stderr.*; do
    [ -s "$f" ] && { echo "--- ${f##*/}:" >&2; tail -n 40 "$f" >&2; }
  done
  exit 1
}

# Copies the program (the command and the window program it hands over to) into a folder of its
# own, without the files the build puts beside it.
copy_program() {
  local folder="$1"
  mkdir -p "$folder"
  cp "$MORLA" "$MORLA_GUI" "$folder/"
}

# Starts morla in the background; the pid is in $MORLA_PID.
start_morla() {
  "$MORLA" "$@" >"$E2E_ROOT/stdout.$$.${#PIDS[@]}" 2>"$E2E_ROOT/stderr.$$.${#PIDS[@]}" &
  MORLA_PID=$!
  PIDS+=("$MORLA_PID")
}

# Prints the id of the visible window of a process whose title matches, waiting for it.
find_window() {
  local pid="$1" name="$2"
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "$name" | head -n 1
}

# Gives a window the focus and sends it keys.
send_keys() {
  local win="$1"
  shift
  # Keys go to the focused window through XTEST; GTK ignores synthetic per-window events.
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers "$@"
}

# Runs a command every tenth of a second until it succeeds; fails the test when it has not
# after the given number of seconds. Usage: wait_until SECONDS WHAT COMMAND...
wait_until() {
  local seconds="$1" what="$2" i
  shift 2
  for i in $(seq 1 $((seconds * 10))); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "gave up waiting: $what"
}

# True when the window has the keyboard focus and is mapped at its final size (two readings
# of its geometry a tenth of a second apart agree), so keys sent now reach it.
window_ready() {
  local win="$1" a b
  xdotool windowfocus --sync "$win" || return 1
  [ "$(xdotool getwindowfocus)" = "$win" ] || return 1
  a=$(xdotool getwindowgeometry "$win") || return 1
  sleep 0.1
  b=$(xdotool getwindowgeometry "$win") || return 1
  [ "$a" = "$b" ]
}

# True when the window has the given size in pixels.
window_size_is() {
  local win="$1" w="$2" h="$3"
  xdotool getwindowgeometry "$win" | grep -q "Geometry: ${w}x${h}\$"
}

# Waits (bounded) for a process to end; returns its exit status.
wait_exit() {
  local pid="$1" i
  for i in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null && return 0 || return $?
    fi
    sleep 0.1
  done
  fail "process $pid did not end"
}

ini_value() {
  # ini_value Group key
  awk -v g="[$1]" -v k="$2" '$0==g{s=1;next} /^\[/{s=0} s && index($0,k"=")==1{print substr($0,length(k)+2)}' "$INI"
}

# Answers the message boxes of process pid with Return until the process ends (bounded): a key
# sent before a box takes input is lost, so it is sent again, to whichever box is up.
answer_box_until_exit() {
  local pid="$1" name="${2:-}" win i
  win=$(find_window "$pid" "$name") || true
  [ -n "$win" ] || fail "process $pid showed no window"
  for i in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    win=$(xdotool search --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | head -n 1) || true
    if [ -n "$win" ]; then
      xdotool windowfocus --sync "$win" 2>/dev/null || true
      xdotool key --clearmodifiers Return 2>/dev/null || true
    fi
    sleep 0.25
  done
}

# Ends the program through its own Exit accelerator (Alt-F4), sending it again if an early
# key was lost, and waits for the process; returns its exit status.
exit_by_accelerator() {
  local pid="$1" win="$2" i
  for i in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4 2>/dev/null || true
    sleep 0.5
  done
  wait_exit "$pid"
}

# Moves the pointer by a pixel over the main window's usual places: near the top left corner,
# where a saved or default geometry puts it, and the display's centre, where a first start
# without preferences puts it. The program's deferred start-up steps (tip of the day, update
# check) run at its n-th idle event, and the toolkit sends idle events only after other events:
# on a bare display nothing else happens once the window is up, so the tests stir it as a
# user's hand on the mouse would.
nudge_pointer() {
  local w="" h=""
  xdotool mousemove "$((60 + ${1:-0} % 2))" 60 2>/dev/null || true
  read -r w h < <(xdotool getdisplaygeometry 2>/dev/null) || true
  if [ -n "$w" ] && [ -n "$h" ]; then
    xdotool mousemove "$((w / 2 + ${1:-0} % 2))" "$((h / 2))" 2>/dev/null || true
  fi
}

# Prints the id of a visible window whose title matches (any process), polling for up to 20 s:
# a waiting search can fail while a starting program maps and unmaps windows.
wait_title() {
  local name="$1" win i
  for i in $(seq 1 80); do
    win=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -n "$win" ] && { echo "$win"; return 0; }
    nudge_pointer "$i"
    sleep 0.25
  done
  return 1
}

# Closes the tip of the day, which a start with tips wanted (the default) shows shortly after
# the main window; Escape is resent until the dialog is gone, since an early key can be lost.
# The dialog is found by its title alone: a search by process also yields the main window.
dismiss_tip() {
  dismiss_box "Tip of the Day" Escape
}

# Prints the id of the visible window of pid whose title is exactly title, trying `tries` times
# (default 100) a fifth of a second apart. With NUDGE_WHILE_WAITING=1 the pointer is stirred
# between tries, for windows that idle-driven steps open.
window_titled() {
  local pid="$1" title="$2" tries="${3:-100}" i w
  for i in $(seq 1 "$tries"); do
    for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ]; then
        echo "$w"
        return 0
      fi
    done
    [ "${NUDGE_WHILE_WAITING:-0}" = 1 ] && nudge_pointer "$i"
    [ "$i" -lt "$tries" ] && sleep 0.2
  done
  return 1
}

# Waits until pid shows no window titled title; fails the test (after a screenshot into
# $SHOTS, when that is set) if it stays open for 10 s.
window_gone() {
  local pid="$1" title="$2" i
  for i in $(seq 1 50); do
    window_titled "$pid" "$title" 1 >/dev/null || return 0
    sleep 0.2
  done
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/stayed-open.png" 2>/dev/null || true
  fail "the window \"$title\" stayed open"
}

# Sends keys to win one at a time (a menu takes the next key only once it is up) until pid
# shows a window titled exactly title, and prints that window's id. A key sent before the main
# window takes input is lost, so the whole sequence is tried again (Escape closes a half-open
# menu). Usage: open_by_keys PID WIN TITLE KEY...
open_by_keys() {
  local pid="$1" win="$2" title="$3" i k dlg
  shift 3
  for i in 1 2 3 4 5; do
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    for k in "$@"; do
      xdotool key --clearmodifiers "$k" 2>/dev/null || true
      sleep 0.3
    done
    if dlg=$(window_titled "$pid" "$title" 25); then
      echo "$dlg"
      return 0
    fi
    xdotool key --clearmodifiers Escape Escape 2>/dev/null || true
  done
  return 1
}

# Sends key (default Return) to the visible window whose title matches the pattern until no
# such window is left; an early key can be lost, so it is sent again. Fails the test when the
# window never came or stayed open. The window is found by its title alone: a search by process
# also yields the main window.
dismiss_box() {
  local name="$1" key="${2:-Return}" win i
  wait_title "$name" >/dev/null || fail "no window titled \"$name\""
  for i in $(seq 1 40); do
    win=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -z "$win" ] && return 0
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --clearmodifiers "$key" 2>/dev/null || true
    sleep 0.25
  done
  fail "the window \"$name\" did not close"
}

# Presses F1 in the main window until the manual's window is up; prints its id.
open_help() {
  local win="$1" i help
  for i in $(seq 1 10); do
    send_keys "$win" F1 2>/dev/null || true
    help=$(wait_title_for 1 "^Help: Morla$") && {
      echo "$help"
      return 0
    }
  done
  return 1
}

# Prints the id of a visible window whose title matches, polling for up to the given seconds.
wait_title_for() {
  local seconds="$1" name="$2" win i
  for i in $(seq 1 $((seconds * 10))); do
    win=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Finds the main window of pid (into $main), checks that the lock is held, and gives the window
# a size no run had before (+10 pixels wide each time, 480 high; the width is in $size).
resize_main_window() {
  local pid="$1" what="$2"
  main=$(find_window "$pid" "morla - Taldrove")
  [ -n "$main" ] || fail "$what: no main window"
  [ -e "$LOCK_FILE" ] || fail "$what: no lock file while running"
  size=$((${size:-600} + 10))
  xdotool windowsize --sync "$main" "$size" 480
  wait_until 10 "$what: the window at ${size}x480" window_size_is "$main" "$size" 480
  # The server has the size; the program learns it only when its main loop reads the event,
  # which a program still busy with its start takes a while to do.
  wait_until 10 "$what: the program idle after the resize" program_idle "$pid"
}

# True when the process sleeps and used no processor time for a fifth of a second: its main
# loop waits for input, so whatever the X server sent it before has been read.
program_idle() {
  local pid="$1" a b
  a=$(awk '$3 == "S" {print $14 + $15}' "/proc/$pid/stat" 2>/dev/null)
  [ -n "$a" ] || return 1
  sleep 0.2
  b=$(awk '$3 == "S" {print $14 + $15}' "/proc/$pid/stat" 2>/dev/null)
  [ "$a" = "$b" ]
}

# Waits (bounded) until pid's main loop waits for input again with nothing left to do, so that
# what was sent to it before (keys, a resize, a drop) has been handled. Where a test would
# otherwise pause for a fixed time after sending something, it settles.
settle() {
  local pid="$1" what="${2:-what it was sent}"
  wait_until 10 "process $pid to handle $what" program_idle "$pid"
}

# Sends pid the signal; the program must end with status 0, the size $size x 480 saved in the
# INI and the lock gone.
end_by_signal() {
  local pid="$1" sig="$2" what="$3" status=0
  kill -s "$sig" "$pid"
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$what: exit status $status"
  [ "$(ini_value MainFrame w)" = "$size" ] || fail "$what: width not saved: $(ini_value MainFrame w)"
  [ "$(ini_value MainFrame h)" = 480 ] || fail "$what: height not saved"
  [ ! -e "$LOCK_FILE" ] || fail "$what: the lock file stayed"
}

# Switches the test to an X server of its own with openbox managing it, as a desktop has: a
# window manager leaves its marks on the root window when it goes, and the tests that share the
# display after this one expect none.
use_private_display_with_window_manager() {
  local numberFile="$E2E_ROOT/display-number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" 2>/dev/null &
  PIDS+=("$!")
  has_display_number() { [ -s "$numberFile" ]; }
  wait_until 10 "a private X server" has_display_number
  export DISPLAY=":$(tr -dc '0-9' <"$numberFile")"
  openbox --sm-disable >"$E2E_ROOT/openbox.log" 2>&1 &
  PIDS+=("$!")
  wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
  }
  wait_until 10 "openbox manages the display" wm_running
}

# File > Exit with the keyboard (Alt+F4 belongs to the window manager under one), tried again
# while the program runs: a key sent while the window is still taking the focus is lost. The
# program must end with status 0. Usage: exit_by_menu PID WINDOW WHAT
exit_by_menu() {
  local pid="$1" win="$2" what="$3" i status=0
  for i in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --clearmodifiers alt+f 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers x 2>/dev/null || true
    sleep 0.7
  done
  wait_exit "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "${what}morla ended with status $status"
}

# The text on the clipboard (empty when it holds none).
clipboard_text() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/clipboard_text.py" 2>/dev/null
}
