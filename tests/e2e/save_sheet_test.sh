#!/usr/bin/env bash
# Saving as numbered notation and as a standard MIDI file through the real
# file dialog: an opened score file long enough for two pages saved as PNG
# pictures, then a tune recorded with key presses saved as PDF, PNG and
# "通用MIDI文件", each entry chosen in the dialog and the name typed
# without extension. The files are read back with poppler, ImageMagick and
# mido.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin save_sheet "$1"
files="$E2E_ARTIFACTS/files"
mkdir -p "$files"

# Saves under the typed name with the dialog's file type entry number $2
# (0 is the first), then answers the message; prints the message's text.
save_with_entry() {
  click_at 684 169 0.1
  local dlg
  dlg=$(wait_window "另存为") || fail "no save dialog"
  sleep 0.4
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  xdotool mousemove $((X + 300)) $((Y + 388)) click 1  # the file type box
  sleep 0.4
  for _ in $(seq 1 "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.3
  xdotool mousemove $((X + 300)) $((Y + 358)) click 1  # the name box
  xdotool key ctrl+a type --delay 5 "$1"
  shot "save-$(basename "$1")-$2"
  xdotool key Return
  wait_window "信息：" >/dev/null || fail "no message after saving $1"
  sleep 0.3
  shot "saved-$(basename "$1")-$2"
  xdotool key Return
  sleep 0.3
}

# The digits of the notation lines of a PDF: every line between the key
# line and the page number.
pdf_digits() {
  pdftotext -layout "$1" - | awk '/1=/ {on=1; next} /页/ {on=0} on' | tr -cd '0-9'
}

step "start"
launch program "$E2E_BUILD/vesko-keyboard"
pid=$LAUNCHED_PID
win=$(wait_window "Vesko电子琴1.0") || fail "no main window"
sleep 1.6
xdotool windowactivate --sync "$win" 2>/dev/null || true

step "open a score file of 200 half notes"
score=$(for i in $(seq 1 200); do printf '%d@2 ' $((60 + (i % 12))); done)
printf 'vmid\r\n1\r\n%s' "$score" >"$files/opened.txt"
click_at 634 169 0.1
choose_file "$files/opened.txt" "" "open-dialog"

step "save it as 简谱图片: one picture a page"
save_with_entry "$files/opened" 7
ls "$files"
[ -f "$files/opened-1.png" ] && [ -f "$files/opened-2.png" ] || fail "no pictures per page: $(ls "$files")"
[ ! -e "$files/opened.png" ] && [ ! -e "$files/opened-3.png" ] || fail "wrong pictures: $(ls "$files")"
[ "$(identify -format '%w %h' "$files/opened-1.png")" = "1654 2339" ] || fail "size $(identify -format '%w %h' "$files/opened-1.png")"

step "record a tune with the keys q e t u (1 3 5 7)"
click_at 320 167
for k in q e t u; do xdotool keydown "$k"; sleep 0.3; xdotool keyup "$k"; sleep 0.1; done
click_at 320 167 1

step "save the recording as 简谱 PDF"
save_with_entry "$files/tune" 6
[ -f "$files/tune.pdf" ] || fail "no tune.pdf: $(ls "$files")"
pdfinfo "$files/tune.pdf" | grep -Eq '^Pages: +1$' || fail "pages: $(pdfinfo "$files/tune.pdf" | grep Pages)"
pdftotext -layout "$files/tune.pdf" - | tee "$E2E_ARTIFACTS/tune.txt"
pdftotext "$files/tune.pdf" - | grep -qx tune || fail "no title"
digits=$(pdf_digits "$files/tune.pdf")
[ "$digits" = "1357" ] || fail "digits '$digits'"

step "save it as 简谱图片"
save_with_entry "$files/tune" 7
[ "$(identify -format '%w %h %m' "$files/tune.png")" = "1654 2339 PNG" ] || fail "tune.png: $(identify "$files/tune.png")"

step "save it as 通用MIDI文件"
save_with_entry "$files/std" 5
/usr/bin/python3 - "$files/std.mid" <<'PY' || fail "std.mid is not the standard MIDI file of the tune"
import sys
import mido
f = mido.MidiFile(sys.argv[1])
assert f.type == 0 and f.ticks_per_beat == 480, (f.type, f.ticks_per_beat)
notes = [m.note for m in f.tracks[0] if m.type == "note_on" and m.velocity == 100]
assert notes == [60, 64, 67, 71], notes
PY

step "exit"
exit_program "$pid"
echo ok
