#pragma once
#include <rtmidi/RtMidi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi_inbox.h"

namespace vesko {

// The sequencer's readable ports through RtMidi: one input per source, keyed
// by RtMidi's port name, which carries the client and port numbers, so a
// device plugged in again is a new name and a new connection. Each input's
// events carry a source number of its own, from `firstSource` on.
class SequencerSources {
 public:
  SequencerSources(MidiInbox& inbox, int firstSource);
  ~SequencerSources();

  // Connects the sources that appeared and lets go of those that went.
  void scan();

 private:
  struct Input {
    SequencerSources* sources;
    int source;
    std::unique_ptr<RtMidiIn> in;
  };
  using Inputs = std::map<std::string, std::unique_ptr<Input>>;

  static void received(double, std::vector<unsigned char>* message, void* data);
  Inputs::iterator drop(Inputs::iterator it);

  MidiInbox& inbox_;
  bool failed_ = false;
  int nextSource_;
  std::unique_ptr<RtMidiIn> probe_;
  Inputs inputs_;
};

}  // namespace vesko
