#pragma once
#include <utility>

#include "platform/midi_in_service.h"

namespace vesko::testing {

// Stands in for the system's MIDI sources: what is handed over goes straight
// to the program's sounder and then its listener on the caller's thread, as
// the inbox hands it on (the sounder on the receiving thread, the listener
// on the toolkit's).
class TestMidiIn : public MidiInService {
 public:
  void setListener(Listener listener) override { listener_ = std::move(listener); }
  void setSounder(Listener sounder) override { sounder_ = std::move(sounder); }
  void deliver(const MidiInEvent& e) {
    sound(e);
    listen(e);
  }
  void sound(const MidiInEvent& e) {
    if (sounder_) sounder_(e);
  }
  void listen(const MidiInEvent& e) {
    if (listener_) listener_(e);
  }

 private:
  Listener listener_, sounder_;
};

}  // namespace vesko::testing
