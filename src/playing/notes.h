#pragma once
#include <cstdint>

#include "app/app.h"

namespace vesko {

// Sounds note + transpose (mod 256) on channel 0 and remembers it as lastNote.
void soundNote(App& app, std::uint8_t note);
// Note-off for a note as sounded (transposed), unless a MIDI keyboard still
// holds it.
void silenceNote(App& app, std::uint8_t sounded);
// silenceNote for lastNote; lastNote stays as it is.
void silenceLastNote(App& app);
// Clears the lit key and lights the key of this note, if there is one.
void highlightKey(App& app, std::uint8_t note);
// Returns the lit key to its plain picture, unless a MIDI keyboard holds it.
void clearHighlight(App& app);
// Lights or unlights the key of a note held on a MIDI keyboard, apart from
// the one highlight: a chord lights every key it holds.
void showHeldKey(App& app, int note, bool held);

// Opens the device that 设备名组合框 shows as current (device 0 unless the
// settings chose another). Every place that reopens the MIDI output goes
// through here, so the sound never moves to a device the settings don't show.
void reopenMidiDevice(App& app);

}  // namespace vesko
