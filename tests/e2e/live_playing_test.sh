#!/usr/bin/env bash
# Live playing with real X events (xdotool) on the real Qt window, with a
# recording device in place of the synthesizer: every mapped computer key
# plays its note, a held key sounds once until its release, the keypad plays
# nothing, and the mouse plays the keys.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin live_playing "$1"
log="$E2E_ARTIFACTS/midi.log"

step "start"
launch program "$E2E_BUILD/tests/program_probe" "$log"
win=$(main_window) || fail "no main window"
sleep 0.2

note_on() { printf '90 %02X 7F' "$1"; }
note_off() { printf '80 %02X 00' "$1"; }

step "all 54 mapped keys"
keys=(z x c v b n m a s d f g h j q w e r t y u 1 2 3 4 5 6 7 8 9 0 minus equal backslash BackSpace
      Delete End Next Insert Home Prior i o p bracketleft bracketright comma period slash k l semicolon apostrophe)
notes=(36 38 40 41 43 45 47 48 50 52 53 55 57 59 60 62 64 65 67 69 71 72 74 76 77 79 81 83 84 86 88 89 91 93 95
       84 86 88 89 91 93 72 74 76 77 79 48 50 52 60 62 64 65)
for i in "${!keys[@]}"; do
  : >"$log.mark"
  before=$(wc -l <"$log")
  xdotool key --delay 30 "${keys[$i]}"
  sleep 0.06
  tail -n +"$((before + 1))" "$log" | grep -q "$(note_on "${notes[$i]}")" ||
    fail "key ${keys[$i]} did not play note ${notes[$i]}"
  tail -n +"$((before + 1))" "$log" | grep -q "$(note_off "${notes[$i]}")" ||
    fail "key ${keys[$i]} did not end note ${notes[$i]}"
done

step "a key held for 1.5 s sounds once, until its release"
before=$(wc -l <"$log")
xdotool keydown q
sleep 1.5
xdotool keyup q
sleep 0.1
held=$(tail -n +"$((before + 1))" "$log")
ons=$(grep -c "$(note_on 60)" <<<"$held")
[ "$ons" -eq 1 ] || fail "held Q gave $ons note-ons"
first_on=$(grep -m1 "$(note_on 60)" <<<"$held" | cut -d' ' -f1)
first_off=$(grep -m1 "$(note_off 60)" <<<"$held" | cut -d' ' -f1)
[ -n "$first_off" ] || fail "held Q was never silenced"
gap=$(awk -v a="$first_on" -v b="$first_off" 'BEGIN {print int(b - a)}')
# The auto-repeats (from 660 ms on Xvfb) change nothing: the note ends at the release.
[ "$gap" -ge 1400 ] || fail "held Q was silenced after $gap ms, before its release"

step "a key pressed while another is held plays"
before=$(wc -l <"$log")
xdotool keydown q
sleep 1.0
xdotool keydown w
sleep 0.3
xdotool keyup w keyup q
sleep 0.1
tail -n +"$((before + 1))" "$log" | grep -q "$(note_on 62)" || fail "W did not sound while Q auto-repeated"

step "legato: the later key sounds on after the earlier key's release"
before=$(wc -l <"$log")
xdotool keydown q
sleep 0.2
xdotool keydown w
sleep 0.1
xdotool keyup q
sleep 1.0
# Q's press silenced the note before it (62 too): only what follows W's note-on counts.
after_w() { tail -n +"$((before + 1))" "$log" | sed -n "/$(note_on 62)/,\$p" | tail -n +2; }
tail -n +"$((before + 1))" "$log" | grep -q "$(note_on 62)" || fail "W did not sound"
after_w | grep -q "$(note_off 62)" && fail "W was cut while still held"
xdotool keyup w
sleep 0.1
after_w | grep -q "$(note_off 62)" || fail "W did not end at its release"

step "keypad keys play nothing"
before=$(wc -l <"$log")
xdotool key --delay 30 KP_7 KP_Subtract KP_Add KP_Divide KP_Multiply KP_Decimal KP_1 KP_Home
sleep 0.2
tail -n +"$((before + 1))" "$log" | grep -q " 90 " && fail "a keypad key played: $(tail -n +"$((before + 1))" "$log" | tr '\n' ' ')"

step "another key's release leaves the held note sounding"
before=$(wc -l <"$log")
xdotool keydown z
sleep 0.2
xdotool key Super_L key Shift_L
sleep 0.1
tail -n +"$((before + 1))" "$log" | grep -q "$(note_off 36)" && fail "releasing Super or Shift silenced Z's note"
xdotool keyup z
sleep 0.1
tail -n +"$((before + 1))" "$log" | grep -q "$(note_off 36)" || fail "Z's note did not end at its release"

step "a click on an on-screen key"
# The key bed is at 64,195 in the window; the white key of note 60 at 252 in it.
before=$(wc -l <"$log")
click_at $((64 + 252 + 9)) $((195 + 100)) 0.2
tail -n +"$((before + 1))" "$log" | grep -q "$(note_on 60)" || fail "click on key 60 did not sound"
tail -n +"$((before + 1))" "$log" | grep -q "$(note_off 60)" || fail "click on key 60 did not end"

step "a click on a black key"
before=$(wc -l <"$log")
click_at $((64 + 264 + 6)) $((195 + 30)) 0.2
tail -n +"$((before + 1))" "$log" | grep -q "$(note_on 61)" || fail "click on key 61 did not sound"

step "a drag from one key to another"
before=$(wc -l <"$log")
xdotool mousemove $(at $((64 + 252 + 9)) $((195 + 100))) mousedown 1 sleep 0.2 \
  mousemove $(at $((64 + 288 + 9)) $((195 + 100))) sleep 0.2 mouseup 1
sleep 0.2
drag=$(tail -n +"$((before + 1))" "$log")
grep -q "$(note_on 60)" <<<"$drag" || fail "drag did not start with note 60"
grep -q "$(note_off 60)" <<<"$drag" || fail "the dragged note did not end at the release"
shot "after-playing"
echo ok
