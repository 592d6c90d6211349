#!/usr/bin/env bash
# 跟弹 with real X events: a recording of Q, W, E is played along with. The
# engine sounds nothing by itself; each note sounds when its key is pressed,
# a wrong key sounds too, and the end shows the result box. Then a MIDI file
# of another program (made with mido: a tune, a bass and drums) gives its
# tune to play along with, and nothing is written beside it.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin practice "$1"
log="$E2E_ARTIFACTS/midi.log"
files="$E2E_ARTIFACTS/files"
mkdir -p "$files"
note_ons_since() { tail -n +"$(($1 + 1))" "$log" | awk '$2 == "90" {print $3}' | tr '\n' ' '; }

step "start"
launch program "$E2E_BUILD/tests/program_probe" "$log"
win=$(wait_window "Vesko电子琴1.0") || fail "no main window"
sleep 1.3
xdotool windowactivate --sync "$win" 2>/dev/null || true

step "record Q, W, E"
click_at 320 167 0.2
for k in q w e; do
  xdotool keydown "$k"; sleep 0.3; xdotool keyup "$k"; sleep 0.1
done
click_at 320 167 0.2

step "check 跟弹 and play: the engine waits"
click_at 78 169 0.2
before=$(wc -l <"$log")
click_at 422 167 0.5
click_at 403 133 0.5  # the notation display instead of the sound wave
shot "waiting-for-the-first-key"
[ -z "$(note_ons_since "$before")" ] || fail "sounded before any key: '$(note_ons_since "$before")'"

step "a wrong key sounds, the right one goes on"
xdotool keydown w; sleep 0.3
shot "wrong-key-held"  # 62 lit as pressed, 60 still in the colour of the key waited for
xdotool keyup w; sleep 0.5
[ "$(note_ons_since "$before")" = "3E " ] || fail "after the wrong key: '$(note_ons_since "$before")'"
for k in q w e; do
  xdotool keydown "$k"; sleep 0.2; xdotool keyup "$k"
  # Past the note's period and the filler's: the next note is waited for.
  sleep 2.5
done
[ "$(note_ons_since "$before")" = "3E 3C 3E 40 " ] || fail "played along: '$(note_ons_since "$before")'"

step "the result box"
box=$(wait_window "^信息：$") || fail "no result box"
shot "result"
xdotool key Return
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name "^信息：$" 2>/dev/null)" ] || fail "the result box stayed"

step "save the recording, so that 打开 asks nothing"
click_at 684 169 0.1
choose_file "$E2E_ARTIFACTS/qwe.txt" "" "save-dialog"
wait_window "^信息：$" >/dev/null || fail "no word of the save"
xdotool key Return  # 保存文件成功
sleep 0.3
head -c 4 "$E2E_ARTIFACTS/qwe.txt" | grep -q vmid || fail "qwe.txt is not a score text file"

step "the tune of a MIDI file from elsewhere"
/usr/bin/python3 - "$files/tune.mid" <<'PY' || fail "mido could not write the file"
import sys
import mido
f = mido.MidiFile(type=1, ticks_per_beat=480)
conductor, tune, bass, drums = (mido.MidiTrack() for _ in range(4))
conductor.append(mido.MetaMessage("set_tempo", tempo=500000))
for n in (60, 62, 64):
    tune.append(mido.Message("note_on", channel=0, note=n, velocity=100))
    tune.append(mido.Message("note_off", channel=0, note=n, time=480))
bass.append(mido.Message("note_on", channel=1, note=36, velocity=100))
bass.append(mido.Message("note_off", channel=1, note=36, time=1440))
for _ in range(6):
    drums.append(mido.Message("note_on", channel=9, note=42, velocity=100))
    drums.append(mido.Message("note_off", channel=9, note=42, time=240))
f.tracks.extend([conductor, tune, bass, drums])
f.save(sys.argv[1])
PY
click_at 634 169 0.1
choose_file "$files/tune.mid" "" open-dialog
before=$(wc -l <"$log")
click_at 422 167 1.0
[ -z "$(xdotool search --onlyvisible --name "^信息：$" 2>/dev/null)" ] || fail "a question instead of the tune"
[ -z "$(note_ons_since "$before")" ] || fail "the file sounded by itself: '$(note_ons_since "$before")'"
for k in q w e; do
  xdotool keydown "$k"; sleep 0.2; xdotool keyup "$k"; sleep 1.0
done
[ "$(note_ons_since "$before")" = "3C 3E 40 " ] || fail "played along: '$(note_ons_since "$before")'"
wait_window "^信息：$" >/dev/null || fail "no result box after the tune"
xdotool key Return
[ "$(ls "$files")" = "tune.mid" ] || fail "written beside the file: $(ls "$files" | tr '\n' ' ')"
exit_program "$LAUNCHED_PID"
echo ok
