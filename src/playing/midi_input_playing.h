#pragma once
#include "app/app.h"

namespace vesko {

// A message from a MIDI source, after MidiThru has sounded it: every note
// held lights its key until its own note-off, and the recorder takes the
// melody. The pedals, wheels and bend have nothing to show or record.
void midiInputEvent(App& app, const MidiInEvent& e);

}  // namespace vesko
