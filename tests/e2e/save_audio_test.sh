#!/usr/bin/env bash
# Saving a recording as sound through the real file dialog: the entry
# "WAV 音频" chosen, a name typed without extension, the file read back
# with sox; a long recording shows its progress while the keyboard goes on
# playing, and a cancelled save leaves nothing behind.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin save_audio "$1"
files="$E2E_ARTIFACTS/files"
mkdir -p "$files"

# Saves the recording under the typed name; the dialog keeps its file type.
save_as() {
  click_at 684 169 0.1
  wait_window "另存为" >/dev/null || fail "no save dialog"
  sleep 0.4
  xdotool key ctrl+a type --delay 5 "$1"
  xdotool key Return
}

step "start"
launch program "$E2E_BUILD/vesko-keyboard"
pid=$LAUNCHED_PID
main_window >/dev/null || fail "no main window"

step "record four notes"
click_at 320 167
for k in q e t u; do xdotool keydown "$k"; sleep 0.3; xdotool keyup "$k"; sleep 0.1; done
click_at 320 167 1

step "save, choosing WAV 音频 in the dialog"
click_at 684 169 0.1
dlg=$(wait_window "另存为") || fail "no save dialog"
sleep 0.4
eval "$(xdotool getwindowgeometry --shell "$dlg")"
# The file type box, below the name box.
xdotool mousemove $((X + 300)) $((Y + 388)) click 1
sleep 0.4
shot "file-types"
xdotool key Down Down Return
sleep 0.3
xdotool mousemove $((X + 300)) $((Y + 358)) click 1
xdotool key ctrl+a type --delay 5 "$files/song"
shot "save-as-wav"
xdotool key Return
box=$(wait_window "信息：") || fail "no message after saving"
sleep 0.3
shot "saved"
xdotool key Return
sleep 0.3

step "the file is a WAV file of the recording"
[ -f "$files/song.wav" ] || fail "no song.wav (files: $(ls "$files"))"
[ "$(soxi -t "$files/song.wav")" = "wav" ] || fail "not a WAV file"
[ "$(soxi -r "$files/song.wav")" = "44100" ] || fail "rate $(soxi -r "$files/song.wav")"
[ "$(soxi -c "$files/song.wav")" = "2" ] || fail "channels $(soxi -c "$files/song.wav")"
[ "$(soxi -b "$files/song.wav")" = "16" ] || fail "bits $(soxi -b "$files/song.wav")"
# Four notes of 240 to 480 ms each, the closing rest, at most 3 s of tail.
d=$(soxi -D "$files/song.wav")
awk -v d="$d" 'BEGIN {exit !(d > 1.4 && d < 6.5)}' || fail "length $d s"
peak=$(sox "$files/song.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN {exit !(p > 0.02 && p < 0.99)}' || fail "peak $peak"
[ -z "$(ls "$files" | grep -v '^song.wav$')" ] || fail "left beside it: $(ls "$files")"

step "a long recording: progress shows, the keyboard plays meanwhile"
click_at 320 167
xdotool type --delay 12 "$(printf 'qwertyuiop%.0s' $(seq 1 160))"  # 1600 short notes, 192 s of score
click_at 320 167 1
listen 0.3 >/dev/null
save_as "$files/long.ogg"
progress=$(wait_window "^保存$") || fail "no progress dialog"
shot "progress"
(sleep 0.1; xdotool keydown q; sleep 0.5; xdotool keyup q) &
keys=$!
r=$(listen 0.8); wait "$keys"
awk -v r="$r" 'BEGIN {exit !(r > 0.002)}' || fail "the keyboard was silent during the render (RMS $r)"
wait_window "信息：" >/dev/null || fail "no message after the long save"
sleep 0.3
xdotool key Return
[ "$(soxi -t "$files/long.ogg")" = "vorbis" ] || fail "long.ogg is not Ogg Vorbis"
d=$(soxi -D "$files/long.ogg")
awk -v d="$d" 'BEGIN {exit !(d > 180 && d < 205)}' || fail "long.ogg lasts $d s"

step "cancel a save: nothing is left"
save_as "$files/cancelled.flac"
progress=$(wait_window "^保存$") || fail "no progress dialog"
eval "$(xdotool getwindowgeometry --shell "$progress")"
xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 22)) click 1  # 取消
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name "^保存$" 2>/dev/null)" ] || fail "the progress dialog stayed"
[ -z "$(xdotool search --onlyvisible --name "信息：" 2>/dev/null)" ] || fail "a message after cancelling"
[ "$(ls "$files" | sort | tr '\n' ' ')" = "long.ogg song.wav " ] || fail "left behind: $(ls "$files")"

step "exit"
exit_program "$pid"
echo ok
