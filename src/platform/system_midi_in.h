#pragma once
#include <memory>

#include "platform/midi_in_service.h"
#include "platform/window_toolkit.h"

namespace vesko {

// Every readable MIDI source of the system, connected without asking: the
// ALSA sequencer's ports and, while a JACK server runs, its MIDI outputs.
// Sources are looked for at start, about once a second, and at once when
// JACK announces a new port. Without a sequencer or a server nothing
// happens and nothing is printed.
class SystemMidiIn : public MidiInService {
 public:
  explicit SystemMidiIn(WindowToolkit& tk);
  ~SystemMidiIn() override;
  void setListener(Listener listener) override;
  void setSounder(Listener sounder) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesko
