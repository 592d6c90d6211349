#!/usr/bin/env bash
# The keyboard against its sound server, measured from outside under the
# test environment (bench/run.sh starts it): how long the window is busy
# after a 停止播放 click, how soon sound comes back after the server restarts,
# and the idle CPU beside Debian's vmpk in the same run. Prints FIGURE rows.
#   bench/sound_server.sh [build-dir]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/test_env.sh  # test_env_pulse_restart; the environment itself is the caller's
PING="$build/tests/x11_ping_probe"
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "NA"}'; }
quantile() { sort -n | awk -v q="$1" '{a[NR]=$1} END {i=int(q*(NR-1))+1; if (NR) print a[i]; else print "NA"}'; }

"$build/vesko-keyboard" >/dev/null 2>&1 &
pid=$!
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --name "Vesko电子琴1.0" 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.1
done
sleep 2

# A click and at once a ping: the answer comes when the click's handler is done.
times=$(mktemp)
for _ in $(seq 1 100); do
  xdotool mousemove 422 217 click 1
  "$PING" "$win" 1000 >>"$times" 2>/dev/null || echo 1000 >>"$times"
done
printf 'FIGURE\t停止播放 click to window answering, p50 (100 clicks)\t%s\tms\t\n' "$(quantile 0.5 <"$times")"
printf 'FIGURE\t停止播放 click to window answering, p99\t%s\tms\t< 20\n' "$(quantile 0.99 <"$times")"
printf 'FIGURE\t停止播放 click to window answering, max\t%s\tms\t\n' "$(sort -n "$times" | tail -1)"
rm -f "$times"

# Idle: 10 s after 5 s of rest, ours and then vmpk's. Time on the CPU from
# each thread's schedstat (nanoseconds; /proc/PID/stat counts 10 ms ticks,
# too coarse once the idle program takes well under 0.1 % of a core).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
idle_cpu() {
  local p=$1 a b
  sleep 5
  a=$(cpu_ns "$p")
  sleep 10
  b=$(cpu_ns "$p")
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", 100 * (b - a) / 1e9 / 10}'
}
ours=$(idle_cpu "$pid")
printf 'FIGURE\tidle CPU, window open and nothing playing (10 s)\t%s\t%% of a core\t\n' "$ours"

# Recovery: from the restart of the server to our stream being back on it.
rec=()
for _ in 1 2 3 4 5; do
  test_env_pulse_restart stop
  sleep 1
  start=$(date +%s%N)
  test_env_pulse_restart start
  for _ in $(seq 1 300); do
    pactl list sink-inputs 2>/dev/null | grep -q '内置软件合成器' && break
    sleep 0.01
  done
  rec+=($(( ($(date +%s%N) - start) / 1000000 )))
done
printf 'FIGURE\tsound back after a server restart (from its start, median of 5)\t%s\tms\t< 1000\n' \
  "$(printf '%s\n' "${rec[@]}" | median)"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

if command -v vmpk >/dev/null; then
  vmpk >/dev/null 2>&1 &
  vp=$!
  theirs=$(idle_cpu "$vp")
  kill "$vp" 2>/dev/null; wait "$vp" 2>/dev/null
  printf 'FIGURE\tidle CPU, vmpk (peer) in the same run\t%s\t%% of a core\t\n' "$theirs"
  awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "FIGURE\tidle CPU, ours / vmpk\t%.3f\tratio\t<= 1.0\n", a / b }'
fi
