#!/usr/bin/env bash
# What the speakers get, captured from the null sink, in the real program:
# a computer key held for two seconds on the organ sounds for two seconds;
# a format-0 MIDI file from elsewhere (running status, a tempo change) goes
# to the media player and sounds its own melody; a file that is not MIDI at
# all is reported and leaves the keyboard playing; the program's own MIDI
# file is still imported, played and written beside as a score text file.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin long_notes_and_files "$1"
files="$E2E_ARTIFACTS/files"
mkdir -p "$files"
PY=/usr/bin/python3  # Debian's, with python3-mido

capture_start() {
  CAPTURE="$E2E_ARTIFACTS/$1.raw"
  parec -d testsink.monitor --raw --format=s16le --rate=16000 --channels=1 >"$CAPTURE" 2>/dev/null &
  CAPTURE_PID=$!
  E2E_PIDS+=("$CAPTURE_PID")
  sleep 0.3
}
capture_stop() {
  kill -INT "$CAPTURE_PID" 2>/dev/null
  wait "$CAPTURE_PID" 2>/dev/null
}

# Seconds from the first to the last 20 ms window louder than a tenth of the
# loudest one.
sounding_seconds() {
  "$PY" - "$1" <<'PY'
import array, math, sys
d = array.array("h")
raw = open(sys.argv[1], "rb").read()
d.frombytes(raw[: len(raw) // 2 * 2])
w = 320
rms = [math.sqrt(sum(x * x for x in d[i : i + w]) / w) for i in range(0, len(d) - w + 1, w)]
top = max(rms or [0])
if top < 30:
    print(0); sys.exit()
loud = [i for i, r in enumerate(rms) if r > top / 10]
print("%.2f" % ((loud[-1] - loud[0] + 1) * w / 16000))
PY
}

# The notes heard: the clearly strongest fundamental (Goertzel over notes
# 36 to 96) of 100 ms windows 50 ms apart, as runs with their lengths in
# windows. Arguments after the capture: the notes expected.
notes_heard() {
  "$PY" - "$@" <<'PY'
import array, math, sys
d = array.array("h")
raw = open(sys.argv[1], "rb").read()
d.frombytes(raw[: len(raw) // 2 * 2])
rate, w = 16000, 1600
hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (w - 1)) for i in range(w)]
coeff = {n: 2 * math.cos(2 * math.pi * 440 * 2 ** ((n - 69) / 12) / rate) for n in range(36, 97)}
def power(x, c):
    s1 = s2 = 0.0
    for v, h in zip(x, hann):
        s1, s2 = v * h + c * s1 - s2, s1
    return s1 * s1 + s2 * s2 - c * s1 * s2
wins = [d[i : i + w] for i in range(0, len(d) - w + 1, w // 2)]
rms = [math.sqrt(sum(v * v for v in x) / w) for x in wins]
top = max(rms or [0])
OVERTONES = (12, 19, 24)  # the second, third and fourth harmonic
labels = []
for x, r in zip(wins, rms):
    if top <= 30 or r <= top / 8:
        labels.append(0)
        continue
    p = {n: power(x, c) for n, c in coeff.items()}
    note = max(p, key=p.get)
    # A strong overtone is not a note of its own while its fundamental sounds.
    for k in OVERTONES:
        if p.get(note - k, 0) >= p[note] / 4:
            note -= k
            break
    own = {note} | {note + k for k in OVERTONES}
    rival = max(v for n, v in p.items() if n not in own)
    # None: no clear pitch (an attack, the chorus), neither a note nor a gap.
    labels.append(note if max(p[n] for n in own if n in p) >= 2 * rival else None)
# Each window takes the most common clear label of the five around it, so
# that a moment where a neighbour wins does not split a note.
runs = []
for i in range(len(labels)):
    around = [l for l in labels[max(0, i - 2) : i + 3] if l is not None]
    if not around:
        continue
    note = max(set(around), key=around.count)
    if runs and runs[-1][0] == note:
        runs[-1][1] += 1
    else:
        runs.append([note, 1])
# Runs shorter than 200 ms are the moments between two notes or a note's
# wavering end; a note that such a moment cut in two is one note. The
# flute's vibrato and the chorus can pull a note towards its neighbour: a
# note within a semitone of an expected one (arguments) counts as that one.
expected = [int(a) for a in sys.argv[2:]]
notes = []
for n, k in runs:
    if not n or k < 4:
        continue
    near = min(expected, key=lambda e: abs(e - n)) if expected else n
    n = near if abs(near - n) <= 1 else n
    if notes and notes[-1][0] == n:
        notes[-1][1] += k
    else:
        notes.append([n, k])
print(" ".join("%d:%d" % (n, k) for n, k in notes))
PY
}

# Opens a file through the open command's dialog.
open_file() {
  click_at 634 169 0.1
  for _ in $(seq 1 50); do
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  sleep 0.4
  xdotool key ctrl+a type --delay 5 "$1"
  xdotool key Return
  sleep 0.5
}
message_box_shown() { xdotool search --onlyvisible --name "^信息：$" 2>/dev/null | head -1; }

step "start"
launch program "$E2E_BUILD/vesko-keyboard"
pid=$LAUNCHED_PID
win=$(main_window) || fail "no main window"
capture_start warm-up  # the null sink wakes up
sleep 0.5
capture_stop

step "a key held for 2 s on the organ (preset 7) sounds for 2 s"
click_at $((485 + 16)) $((109 + 8))
capture_start held
xdotool keydown q
sleep 2
xdotool keyup q
sleep 1
capture_stop
held=$(sounding_seconds "$CAPTURE")
echo "held Q sounded for $held s"
awk -v s="$held" 'BEGIN {exit !(s >= 1.9)}' || fail "held Q sounded for $held s only"
# The release ends it: the capture went on for a second after the key came up.
awk -v s="$held" 'BEGIN {exit !(s <= 2.6)}' || fail "Q sounded on after its release ($held s)"

step "a format-0 file from elsewhere goes to the media player and sounds its melody"
"$PY" - "$files/elsewhere.mid" <<'PY' || fail "mido could not write the file"
import sys
import mido
f = mido.MidiFile(type=0, ticks_per_beat=480)
t = mido.MidiTrack()
f.tracks.append(t)
t.append(mido.MetaMessage("set_tempo", tempo=500000))
t.append(mido.Message("program_change", program=73))  # flute: a clear fundamental
for n in (72, 79, 76):
    t.append(mido.Message("note_on", note=n, velocity=110))
    t.append(mido.Message("note_on", note=n, velocity=0, time=480))
t.append(mido.MetaMessage("set_tempo", tempo=1000000))  # half as fast from here
for n in (84, 69):
    t.append(mido.Message("note_on", note=n, velocity=110))
    t.append(mido.Message("note_on", note=n, velocity=0, time=480))
f.save(sys.argv[1])
PY
# Running status: the note-offs carry no status byte of their own.
head -c 64 "$files/elsewhere.mid" | od -An -tx1 | tr -d '\n' | grep -q "83 60 48 00 00 4f" ||
  fail "the file does not use running status"
open_file "$files/elsewhere.mid"
click_at 422 167 0.1
box=""
for _ in $(seq 1 30); do box=$(message_box_shown); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no question before handing the file to the media player"
shot "question"
capture_start melody
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
sleep 6.5
capture_stop
heard=$(notes_heard "$CAPTURE" 72 79 76 84 69)
echo "heard: $heard"
[ "$(echo "$heard" | sed 's/:[0-9]*//g')" = "72 79 76 84 69" ] || fail "heard '$heard', not the melody 72 79 76 84 69"
# The tempo change is kept: the last two notes last twice as long.
echo "$heard" | awk '{ split($1, a, ":"); split($4, b, ":"); exit !(b[2] >= 1.5 * a[2]) }' ||
  fail "the tempo change was not kept: $heard"
[ ! -e "$files/elsewhere.mid.txt" ] || fail "a score text file was written beside the user's file"
[ ! -e "$files/elsewhere.mid.bak" ] || fail "a working copy was left beside the user's file"
click_at 372 167 0.5

step "a text file named .mid is reported and the keys still sound"
printf '这不是MIDI文件，只是改了名字的文本。\nThis is plain text, not MIDI.\n' >"$files/text.mid"
open_file "$files/text.mid"
click_at 422 167 0.1
box=""
for _ in $(seq 1 30); do box=$(message_box_shown); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no question for the text file"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return  # OK: hand it to the media player
sleep 1.5
box=$(message_box_shown)
[ -n "$box" ] || fail "the media player's failure was not reported"
shot "cannot-read"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
sleep 0.5
[ -z "$(message_box_shown)" ] || fail "a message box stayed open"
xdotool windowactivate --sync "$win" 2>/dev/null || true
capture_start keys-after-failure
xdotool keydown e
sleep 0.6
xdotool keyup e
sleep 0.3
capture_stop
s=$(sounding_seconds "$CAPTURE")
awk -v s="$s" 'BEGIN {exit !(s >= 0.3)}' || fail "the keyboard was mute after the failure ($s s)"

step "the program's own MIDI file is imported, played and written beside"
"$E2E_BUILD/tests/midi_writer_probe" "60@4 64@4 67@2 p@2" "$files/own.mid" || fail "no own file"
open_file "$files/own.mid"
capture_start own
click_at 422 167 0.1
sleep 0.5
[ -z "$(message_box_shown)" ] || fail "the program's own file was not imported"
shot "own-file-playing"
sleep 1.5
capture_stop
s=$(sounding_seconds "$CAPTURE")
awk -v s="$s" 'BEGIN {exit !(s >= 0.5)}' || fail "the imported file played silently ($s s)"
tr -d '\r' <"$files/own.mid.txt" | tail -1 | grep -qx "60@4 64@4 67@2 p@2" ||
  fail "own.mid.txt holds '$(cat "$files/own.mid.txt" 2>/dev/null)'"
echo ok
