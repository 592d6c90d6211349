#pragma once
#include <utility>

#include "platform/midi_in_service.h"

namespace vesko::testing {

// Stands in for the system's MIDI sources: what is handed over goes straight
// to the program's listener on the caller's thread, as the inbox delivers it
// on the toolkit's thread.
class TestMidiIn : public MidiInService {
 public:
  void setListener(Listener listener) override { listener_ = std::move(listener); }
  void deliver(const MidiInEvent& e) {
    if (listener_) listener_(e);
  }
  void noteOn(int note, int velocity) { deliver({MidiInEvent::Type::NoteOn, note, velocity}); }
  void noteOff(int note) { deliver({MidiInEvent::Type::NoteOff, note, 64}); }

 private:
  Listener listener_;
};

}  // namespace vesko::testing
