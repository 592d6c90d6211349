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
// device plugged in again is a new name and a new connection.
class SequencerSources {
 public:
  explicit SequencerSources(MidiInbox& inbox);
  ~SequencerSources();

  // Connects the sources that appeared and lets go of those that went.
  void scan();

 private:
  static void received(double, std::vector<unsigned char>* message, void* self);

  MidiInbox& inbox_;
  bool failed_ = false;
  std::unique_ptr<RtMidiIn> probe_;
  std::map<std::string, std::unique_ptr<RtMidiIn>> inputs_;
};

}  // namespace vesko
