#!/usr/bin/env bash
# MIDI keyboards play the program with nothing set up: on a JACK server
# without a sound card, a sender that exists at start and one started later
# are connected by the program itself; their notes sound (chords, touch, the
# pedal), light their keys and go into a recording that is saved as a score
# text file; a sender killed with a note held leaves no note sounding.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin midi_input "$1"
files="$E2E_ARTIFACTS/files"
mkdir -p "$files"

export JACK_DEFAULT_SERVER="vesko-e2e-$$"
# Starts a MIDI sender whose output port is $1:out; "send $1 bytes" feeds it.
start_sender() {
  local fifo="$E2E_ARTIFACTS/$1.in"
  mkfifo "$fifo"
  "$E2E_BUILD/tests/midi_sender_probe" "$1" <"$fifo" >"$E2E_ARTIFACTS/$1.out" 2>&1 &
  E2E_PIDS+=($!)
  eval "pid_$1=$!"
  exec {fd}>"$fifo"
  eval "fd_$1=$fd"
  wait_line "$E2E_ARTIFACTS/$1.out" ready 50 || fail "sender $1 did not start"
}
send() { local v="fd_$1"; echo "$2" >&"${!v}"; }
connected() { jack_lsp -c 2>/dev/null | grep -A3 "^$1:out\$" | grep -q "^ *vesko-keyboard:in\$"; }
gone() { ! jack_lsp 2>/dev/null | grep -q "^$1:out\$"; }
jack_up() { jack_lsp >/dev/null 2>&1; }
# Mean brightness of a few pixels of screenshot $1 around screen point (x, y).
brightness() { convert "$E2E_ARTIFACTS/$1.png" -crop 4x4+$(($2 - 2))+$(($3 - 2)) -colorspace Gray -format "%[fx:mean]" info:; }
differ() { awk -v a="$1" -v b="$2" 'BEGIN {d = a - b; exit !(d > 0.05 || d < -0.05)}'; }
# Takes screenshot $1; true when each point given as "x y brightness"
# looks different there from that brightness: a key lit or put out.
changed() {
  local name=$1 x y b
  shift
  shot "$name"
  while [ $# -ge 3 ]; do
    x=$1 y=$2 b=$3
    shift 3
    differ "$(brightness "$name" "$x" "$y")" "$b" || return 1
  done
}
# Screen points inside the lower, white-only part of key 60 and inside black key 61.
key60="$(at 325 295)"
key61="$(at 336 255)"

step "a JACK server without a sound card"
launch jackd jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256
jackd_pid=$LAUNCHED_PID
poll 50 jack_up || fail "jackd did not start"
start_sender early

step "the program connects to the sender by itself"
launch program "$E2E_BUILD/vesko-keyboard"
program_pid=$LAUNCHED_PID
win=$(main_window) || fail "no main window"
poll 30 connected early || fail "not connected to early:out: $(jack_lsp -c)"
listen 0.5 >/dev/null  # the null sink wakes up
shot "before"

step "held notes sound and light their keys until their own note-off"
b0=$(brightness before $key60)
c0=$(brightness before $key61)
send early "90 3C 64"
poll 50 changed key-60-lit $key60 "$b0" || fail "key 60 did not light ($b0, $(brightness key-60-lit $key60))"
send early "90 3D 64"  # a second note joins the first
poll 50 changed keys-60-61-lit $key61 "$c0" $key60 "$b0" ||
  fail "key 61 did not light ($c0, $(brightness keys-60-61-lit $key61)) or key 60 went out ($b0, $(brightness keys-60-61-lit $key60))"
b2=$(brightness keys-60-61-lit $key60)
r=$(listen 0.8)
send early "80 3C 00"
loud "$r" || fail "held MIDI notes were silent (RMS $r)"
poll 50 changed key-61-alone $key60 "$b2" $key61 "$c0" ||
  fail "key 60 stayed lit after its note-off ($b2, $(brightness key-61-alone $key60)) or key 61 went out with it ($c0, $(brightness key-61-alone $key61))"
c3=$(brightness key-61-alone $key61)
send early "80 3D 00"
poll 50 changed after $key61 "$c3" || fail "key 61 stayed lit after its note-off ($c3, $(brightness after $key61))"
echo "key 60: $b0 -> $(brightness key-60-lit $key60) -> $b2 -> $(brightness key-61-alone $key60); key 61: $c0 -> $(brightness keys-60-61-lit $key61) -> $c3 -> $(brightness after $key61)"
r=$(listen 0.6)
quiet "$r" || fail "still sounding after the note-offs (RMS $r)"

step "a chord held for a second sounds all its notes all the time"
send early "90 3C 64"; send early "90 40 64"; send early "90 43 64"  # C4 E4 G4
sleep 0.1
listen 1.0 >/dev/null
cp "$E2E_ARTIFACTS/listen.raw" "$E2E_ARTIFACTS/chord.raw"
send early "80 3C 00"; send early "80 40 00"; send early "80 43 00"
python3 - "$E2E_ARTIFACTS/chord.raw" <<'PY' || fail "a note of the chord was missing"
import array, math, sys
s = array.array("h")
raw = open(sys.argv[1], "rb").read()
s.frombytes(raw[: len(raw) // 2 * 2])
def power(chunk, f):  # Goertzel over a Hann window, so neighbours do not leak in
    w = 2 * math.cos(2 * math.pi * f / 48000)
    n = len(chunk)
    a = b = 0.0
    for i, x in enumerate(chunk):
        a, b = x * (0.5 - 0.5 * math.cos(2 * math.pi * i / n)) + w * a - b, a
    return a * a + b * b - w * a * b
def band(chunk, f):  # the honky-tonk's two strings are tuned a little apart
    return max(power(chunk, f * (1 + d / 100)) for d in (-1.5, -0.75, 0, 0.75, 1.5))
win = 9600  # 0.2 s
chunks = [s[i:i + win] for i in range(0, len(s) - win + 1, win)]
if len(chunks) < 4: print("only %d windows captured" % len(chunks)); sys.exit(1)
ok = True
for k, chunk in enumerate(chunks):
    notes = [band(chunk, f) for f in (261.6, 329.6, 392.0)]
    # Neither the notes of the chord nor their overtones: D4, F4, A3. A
    # click of the sound server raises them all; a missing note is some
    # 80 dB below the others.
    floor = max(band(chunk, f) for f in (293.7, 349.2, 220.0))
    print("window %d: C4 %.0f E4 %.0f G4 %.0f times the floor" % (k, *(p / max(floor, 1.0) for p in notes)))
    ok &= max(notes) > 4 * floor and min(notes) > 1e-3 * max(notes)
sys.exit(0 if ok else 1)
PY
sleep 1.5

step "touch: velocity 30 is at least 12 dB quieter than 127"
send early "90 3C 1E"; r30=$(listen 0.6); send early "80 3C 00"; sleep 1.5
send early "90 3C 7F"; r127=$(listen 0.6); send early "80 3C 00"; sleep 1.5
echo "RMS at velocity 30: $r30, at 127: $r127"
awk -v a="$r30" -v b="$r127" 'BEGIN {exit !(a > 0 && 20 * log(b / a) / log(10) >= 12)}' || fail "velocity 30 not 12 dB quieter"

step "with the sustain pedal down a released note keeps sounding"
send early "B0 40 7F"; send early "90 3C 64"; sleep 0.3; send early "80 3C 00"; sleep 0.3
r=$(listen 0.6)
send early "B0 40 00"
loud "$r" || fail "the pedal did not hold the note (RMS $r)"
sleep 0.5
r=$(listen 0.6)
quiet "$r" || fail "still sounding after the pedal came up (RMS $r)"

step "a sender killed with a note held leaves silence and no light"
start_sender doomed
poll 30 connected doomed || fail "doomed:out not connected"
send doomed "90 3C 64"
sleep 0.3
kill -9 "$pid_doomed"; wait "$pid_doomed" 2>/dev/null
sleep 0.5
r=$(listen 0.5)
quiet "$r" || fail "the killed sender's note still sounds (RMS $r)"
unlit() { shot "$1"; ! differ "$(brightness "$1" "$2" "$3")" "$4"; }
poll 20 unlit sender-gone $key60 "$b0" ||
  fail "key 60 still lit after its sender was killed ($b0, $(brightness sender-gone $key60))"

step "a recording of MIDI notes is saved"
click_at 320 167
send early "90 3C 64"; sleep 0.35
send early "90 40 64"; sleep 0.35  # legato: 60 closes in the score
send early "80 3C 00"; sleep 0.1   # not the recorded note: nothing closes
send early "90 40 00"; sleep 0.2   # velocity 0 ends 64
send early "90 64 50"; sleep 0.3   # note 100 has no key
send early "80 64 00"; sleep 0.2
click_at 320 167
click_at 684 169 0.1
choose_file "$files/midi.txt" "" "save-dialog"
xdotool key Return  # 保存文件成功
poll 30 test -f "$files/midi.txt" || fail "nothing saved"
head -c 4 "$files/midi.txt" | grep -q vmid || fail "not a score text file"
notes=$(sed -n 3p "$files/midi.txt" | tr ' ' '\n' | grep @ | cut -d@ -f1 | tr '\n' ' ')
echo "score: $(sed -n 3p "$files/midi.txt")"
[ "$notes" = "60 64 100 " ] || fail "recorded notes '$notes'"
sed -n 3p "$files/midi.txt" | tr -d '\r' | grep -Eq '^([0-9]+@)?[0-9]+\.?( ([0-9]+@)?[0-9]+\.?)*$' || fail "score not well formed"

step "a sender started later is connected within 2 s"
t0=$(date +%s%N)
start_sender late
until connected late; do
  [ $(( ($(date +%s%N) - t0) / 1000000 )) -gt 2000 ] && fail "late:out not connected after 2 s"
  sleep 0.02
done
echo "connected after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
send late "90 43 64"
r=$(listen 0.6)
send late "80 43 00"
loud "$r" || fail "the late sender was silent (RMS $r)"

step "a sender that goes away and comes back is connected again"
kill "$pid_early"; wait "$pid_early" 2>/dev/null  # unplugged
poll 50 gone early || fail "the sender did not go away"
rm -f "$E2E_ARTIFACTS/early.in"
start_sender early
poll 20 connected early || fail "early:out not connected again"

step "the JACK server stops and starts again"
kill "$jackd_pid"; wait "$jackd_pid" 2>/dev/null
sleep 1.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended with the server"
launch jackd2 jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256
poll 50 jack_up || fail "jackd did not start again"
rm -f "$E2E_ARTIFACTS/late.in"
start_sender late
poll 30 connected late || fail "not connected after the server came back: $(jack_lsp -c)"
send late "90 48 64"
r=$(listen 0.6)
send late "80 48 00"
loud "$r" || fail "silent after the server came back (RMS $r)"

step "nothing about MIDI or JACK printed"
grep -i -E "jack|midi|rtmidi" "$E2E_ARTIFACTS/program.out" && fail "the program printed the above"
echo ok
