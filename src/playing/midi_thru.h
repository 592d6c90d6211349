#pragma once
#include <map>
#include <mutex>
#include <utility>

#include "app/piano_state.h"
#include "platform/midi_in_service.h"
#include "platform/midi_out_service.h"

namespace vesko {

// What MIDI keyboards sound. The MIDI input hands every event to play() on
// the thread that received it, so a note never waits for the window's
// thread; the handlers light the keys and record afterwards. Notes are
// transposed as live playing is and keep their velocity; the pedals, the
// modulation wheel and the pitch bend go on channel 0 as they came. What a
// source held is let go when it is gone. Every call is safe from any thread.
class MidiThru {
 public:
  MidiThru(MidiOutService& out, const PianoState& st) : out_(out), st_(st) {}

  void play(const MidiInEvent& e);
  // The program's own note-off for a sounded note: not sent while a MIDI
  // keyboard holds the same note, whose own note-off ends it.
  void noteOff(int sounded);
  // Sounds every held note again, as after the device came back.
  void replay();

 private:
  struct Held {
    int sounded;
    int velocity;
  };
  void release(int source, int note);
  void letGo(int source);
  bool holds(int sounded) const;

  MidiOutService& out_;
  const PianoState& st_;  // only `transpose`, which reads atomically
  std::mutex mutex_;
  std::map<std::pair<int, int>, Held> held_;  // by source and played note
  // Controllers away from rest, by source and controller (-1: the bend).
  std::map<std::pair<int, int>, int> moved_;
};

}  // namespace vesko
