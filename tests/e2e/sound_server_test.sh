#!/usr/bin/env bash
# The keyboard against a sound server that comes and goes, with real X
# events and what the null sink plays captured: stop clicks never freeze the
# window; after the server restarts, and when it only appears after the
# program, keys sound again within a second and nothing played meanwhile
# comes out late.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin sound_server "$1"
PING="$E2E_BUILD/tests/x11_ping_probe"
stop_button() { at 372 167; }

# What the sink plays for $1 s with Q pressed $2 s in: prints its peak
# (0..1) and the seconds captured. Nothing else sounds meanwhile, so the
# peak is the key's, or a burst's. (On a loaded machine parec loses or shifts
# stretches, so the capture is not split in time.)
#   capture SECONDS KEY_AT_SECONDS|none
capture() {
  local raw="$E2E_ARTIFACTS/capture.raw"
  parec -d testsink.monitor --latency-msec=50 --raw --format=s16le --rate=48000 --channels=1 >"$raw" 2>/dev/null &
  local p=$!
  if [ "$2" = none ]; then
    sleep "$1"
  else
    sleep "$2"
    xdotool key --delay 200 q
    sleep "$(awk -v a="$1" -v b="$2" 'BEGIN {print a - b}')"
  fi
  kill -INT "$p" 2>/dev/null; wait "$p" 2>/dev/null
  peak_of "$raw"
}
# The peak (0..1) of a raw capture and its length in seconds.
peak_of() {
  python3 - "$1" <<'PY'
import array, sys
d = array.array("h"); raw = open(sys.argv[1], "rb").read(); d.frombytes(raw[: len(raw) // 2 * 2])
print("%.5f %.2f" % (max((abs(v) for v in d), default=0) / 32768, len(d) / 48000))
PY
}
sounded() { awk -v p="$1" 'BEGIN {exit !(p > 0.005)}'; }
# Whether $1 s captured are enough to speak for the $2 s asked.
whole() { awk -v s="$1" -v want="$2" 'BEGIN {exit !(s >= want / 2)}'; }
# parec on a server that has just started records little or nothing until
# a stream plays into the sink (the program's own, once it has connected
# again): such a capture says nothing, and it is taken again, the key played
# again (at most five times). Prints the highest peak of all the tries, so
# that nothing a short one heard is lost, and the seconds of the last.
#   capture_whole SECONDS KEY_AT_SECONDS|none
capture_whole() {
  local peak secs top=0
  for _ in 1 2 3 4 5; do
    read -r peak secs <<<"$(capture "$1" "$2")"
    top=$(awk -v a="$top" -v b="$peak" 'BEGIN {print (b > a ? b : a)}')
    whole "$secs" "$1" && break
    echo "parec recorded only $secs s; again" >&2
  done
  echo "$top $secs"
}

step "start"
launch program "$E2E_BUILD/vesko-keyboard"
win=$(main_window) || fail "no main window"

step "a double click on 停止播放: the window answers a ping within 100 ms"
xdotool mousemove $(stop_button) click --repeat 2 --delay 80 1
ms=$("$PING" "$win" 100) || fail "no answer within 100 ms after a double click (${ms} ms)"
echo "answered after $ms ms"

step "ten quick clicks on 停止播放"
xdotool mousemove $(stop_button) click --repeat 10 --delay 40 1
ms=$("$PING" "$win" 100) || fail "no answer within 100 ms after ten clicks (${ms} ms)"
echo "answered after $ms ms"
xdotool windowactivate --sync "$win" 2>/dev/null || true

step "a single note, for its loudness"
read -r note secs <<<"$(capture 1.8 0.9)"
echo "a single note: peak $note ($secs s captured)"
sounded "$note" || fail "a key did not sound at all (peak $note)"

step "the server goes away; keys played meanwhile"
test_env_pulse_restart stop
xdotool key --delay 60 q w e r t y u q w e r t y u
sleep 2
kill -0 "$LAUNCHED_PID" 2>/dev/null || fail "the program ended without its sound server"

step "the server is back: nothing of the outage comes out"
test_env_pulse_restart start
read -r burst secs <<<"$(capture_whole 0.7 none)"
echo "peak $burst ($secs s captured)"
sounded "$burst" && fail "the keys of the outage came out after it (peak $burst)"
whole "$secs" 0.7 || fail "parec recorded only $secs s after the server's return: nothing is shown"

step "a key 0.8 s after the server's return sounds, no louder than a single note"
read -r after secs <<<"$(capture_whole 1.0 0.1)"
echo "peak $after ($secs s captured)"
sounded "$after" || fail "the key did not sound within 1 s of the server's return"
# One piano note peaks near 0.12 here; the notes of an outage all at once
# reach full scale. (parec drops stretches on a loaded machine, which makes
# a finer comparison with the note above unreliable.)
awk -v p="$after" 'BEGIN {exit !(p < 0.3)}' || fail "a burst after the outage (peak $after)"

step "the server is stopped for 3 s, not gone: keys played meanwhile do not all start at the thaw"
raw="$E2E_ARTIFACTS/stall.raw"
# Recording from before the stop to after the thaw, so that a burst at the
# thaw cannot fall between two captures.
parec -d testsink.monitor --latency-msec=50 --raw --format=s16le --rate=48000 --channels=1 >"$raw" 2>/dev/null &
rec=$!
sleep 0.7
server=$(cat "$TEST_ENV_DIR/pulse.pid")
kill -STOP "$server"
xdotool key --delay 60 q w e r t y u q w e r t y u
sleep 3
kill -CONT "$server"
sleep 1.2
kill -INT "$rec" 2>/dev/null; wait "$rec" 2>/dev/null
read -r burst secs <<<"$(peak_of "$raw")"
echo "peak $burst ($secs s captured)"
awk -v s="$secs" 'BEGIN {exit !(s >= 0.8)}' || fail "the capture around the stall recorded only $secs s"
sounded "$burst" && fail "the keys of the stall came out at the thaw (peak $burst)"
read -r after secs <<<"$(capture_key 1.0 0.1)"
echo "a key after the thaw: peak $after ($secs s captured)"
sounded "$after" || fail "the key did not sound after the thaw"

step "started with no server; the server comes 2 s later"
kill "$LAUNCHED_PID"; wait "$LAUNCHED_PID" 2>/dev/null
test_env_pulse_restart stop
launch program2 "$E2E_BUILD/vesko-keyboard"
# Without a server the master line cannot be opened either: start-up says so
# in a message box, answered here.
sleep 2
shot "no-server"
for _ in 1 2; do xdotool key Return; sleep 0.3; done
win=$(wait_window "Vesko电子琴1.0") || fail "no main window without a server"
xdotool windowactivate --sync "$win" 2>/dev/null || true
test_env_pulse_restart start
read -r _ _ <<<"$(capture 0.7 none)"  # parec gets little in its first moments on a new server
read -r after secs <<<"$(capture_whole 1.0 0.1)"
echo "peak $after ($secs s captured)"
sounded "$after" || fail "the key did not sound within 1 s of the server's first appearance"
lines=$(grep -vc '^$' "$E2E_ARTIFACTS/program2.out")
[ "$lines" -le 1 ] || fail "$lines lines on stderr for a missing server"
shot "after"
echo ok
