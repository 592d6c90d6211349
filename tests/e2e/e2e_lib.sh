# Shared by the end-to-end scripts: the test environment, the program under
# test, screenshots and named steps.
#   source tests/e2e/e2e_lib.sh; e2e_begin <name> <build-dir> [fresh]
# A script runs in the test environment it is started in, if any; "fresh"
# gives it one of its own, for a script that leaves the sound server's
# settings changed.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/test_env.sh"

e2e_begin() {
  E2E_NAME=$1
  E2E_BUILD=$(cd "$2" && pwd)
  E2E_ARTIFACTS="$here/artifacts/$E2E_NAME"
  rm -rf "$E2E_ARTIFACTS"
  mkdir -p "$E2E_ARTIFACTS"
  E2E_STEP="start"
  E2E_PIDS=()
  if [ "${3:-}" = fresh ] || [ -z "${TEST_ENV_DIR:-}" ] || [ -z "${DISPLAY:-}" ]; then
    test_env_start
    E2E_OWN_ENV=1
  fi
  trap e2e_end EXIT
}

step() {
  E2E_STEP="$*"
  echo "--- $E2E_STEP"
}

fail() {
  echo "FAILED at step '$E2E_STEP': $*" >&2
  shot "failure"
  exit 1
}

shot() { import -window root "$E2E_ARTIFACTS/$1.png" 2>/dev/null || true; }

# The main window sits at 50,50: its coordinates to the screen's, and a
# click there followed by a pause (0.3 s unless given).
at() { echo $((50 + $1)) $((50 + $2)); }
click_at() { xdotool mousemove $(at "$1" "$2") click 1; sleep "${3:-0.3}"; }

# Starts a program in the background, its output kept as an artifact.
launch() {
  local name=$1
  shift
  "$@" >"$E2E_ARTIFACTS/$name.out" 2>&1 &
  E2E_PIDS+=($!)
  LAUNCHED_PID=$!
}

# RMS of what the sink plays during the next $1 seconds.
listen() {
  local raw="$E2E_ARTIFACTS/listen.raw"
  parec -d testsink.monitor --raw --format=s16le --rate=48000 --channels=1 >"$raw" 2>/dev/null &
  local p=$!
  sleep "$1"
  kill -INT "$p" 2>/dev/null; wait "$p" 2>/dev/null
  python3 -c "
import sys, struct, math
d = open('$raw', 'rb').read()
n = len(d) // 2
s = struct.unpack('<%dh' % n, d[:n * 2]) if n else ()
print('%.5f' % (math.sqrt(sum(x * x for x in s) / n) / 32768 if n else 0))"
}

# Waits for a window whose title is $1; prints its id.
wait_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Runs a command every 0.1 s until it succeeds, $1 tenths of a second at
# the most; fails as its last try does.
#   poll TENTHS COMMAND [ARG...]
poll() {
  local tries=$1
  shift
  for _ in $(seq 2 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# Waits for the program's main window and for the splash in front of it to
# go (it shows for a second), then gives the window the keyboard; prints
# the window's id.
main_window() {
  local id
  id=$(wait_window "Vesko电子琴1.0") || return 1
  sleep 1.6
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null
  echo "$id"
}

# Waits until a file has a line matching the pattern ($3 tenths of a
# second at the most, 50 unless given).
wait_line() { poll "${3:-50}" grep -q -- "$2" "$1" 2>/dev/null; }

loud() { awk -v r="$1" 'BEGIN {exit !(r > 0.0012)}'; }
quiet() { awk -v r="$1" 'BEGIN {exit !(r < 0.0005)}'; }

# Clicks the exit button and waits for the program ($1, its pid) to end
# with code 0.
exit_program() {
  local rc
  click_at 728 15 0.1
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "still running after exit"
  wait "$1"; rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# The visible window that is neither the main window nor the root: the
# dialog that has just opened.
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" != "Vesko电子琴1.0" ] && { echo "$w"; return 0; }
  done
  return 1
}

# Types a path into the file dialog that has just opened and confirms it,
# until the dialog is gone: on a busy machine the name's completion list can
# take the first Return.
choose_file() {
  local id="" tries
  for _ in $(seq 1 100); do
    id=$(dialog_window) && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no file dialog"
  sleep 0.4
  shot "$3"
  xdotool key ctrl+a type --delay 5 "$1"
  sleep 0.3
  for tries in 1 2 3; do
    xdotool key Return
    for _ in $(seq 1 20); do
      xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id" || { sleep 0.3; return 0; }
      sleep 0.1
    done
  done
  fail "the file dialog stayed open"
}

e2e_end() {
  local rc=$?
  local p
  for p in "${E2E_PIDS[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
  done
  [ -n "${E2E_OWN_ENV:-}" ] && test_env_stop
  exit $rc
}
