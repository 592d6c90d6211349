#pragma once
#include <functional>

namespace vesko {

// A message from a MIDI source (a keyboard plugged in, another program's
// output). The channel is not kept: every channel plays.
struct MidiInEvent {
  // Controller: the sustain pedal (64), the soft pedal (67) and the
  // modulation wheel (1); other controllers are not passed on.
  // SourceGone: the source was unplugged or closed; what it held is let go.
  enum class Type { NoteOn, NoteOff, Controller, PitchBend, SourceGone };
  Type type = Type::NoteOn;
  int note = 0;      // 0 to 127; the controller's number for Controller
  int velocity = 0;  // 0 to 127; a note-on with 0 is a note-off by MIDI's rule;
                     // the controller's value; the bend, 0 to 16383 (8192 is none)
  // Which source sent it: each sequencer port is one, the JACK input one more.
  int source = 0;
  // When it was received, in milliseconds of a steady clock.
  double atMs = 0;
};

// The MIDI input: every source of the system, connected by the service
// itself.
class MidiInService {
 public:
  using Listener = std::function<void(const MidiInEvent&)>;
  virtual ~MidiInService() = default;
  // Events reach the listener on the toolkit's thread, one at a time, in
  // the order they arrived.
  virtual void setListener(Listener listener) = 0;
  // The sounder hears each event first, on the thread that received it,
  // so that a note does not wait for the toolkit's thread: one call at a
  // time, in the same order as the listener. Set it before the listener.
  virtual void setSounder(Listener sounder) = 0;
};

}  // namespace vesko
