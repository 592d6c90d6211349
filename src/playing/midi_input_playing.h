#pragma once
#include "app/app.h"

namespace vesko {

// A note message from a MIDI source: a note-on plays as a mouse press on
// that note's key and lights it, the note-off of the held note plays as the
// release. One note at a time, as with the computer keys.
void midiInputEvent(App& app, const MidiInEvent& e);

}  // namespace vesko
