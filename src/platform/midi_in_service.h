#pragma once
#include <functional>

namespace vesko {

// A note message from a MIDI source (a keyboard plugged in, another
// program's output). The channel is not kept: every channel plays.
struct MidiInEvent {
  enum class Type { NoteOn, NoteOff };
  Type type = Type::NoteOn;
  int note = 0;      // 0 to 127
  int velocity = 0;  // 0 to 127; a note-on with 0 is a note-off by MIDI's rule
};

// The MIDI input: every source of the system, connected by the service
// itself. Events reach the listener on the toolkit's thread, one at a time,
// in the order they arrived.
class MidiInService {
 public:
  using Listener = std::function<void(const MidiInEvent&)>;
  virtual ~MidiInService() = default;
  virtual void setListener(Listener listener) = 0;
};

}  // namespace vesko
