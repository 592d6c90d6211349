#pragma once
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/midi_in_service.h"
#include "platform/window_toolkit.h"

namespace vesko {

// The message in raw MIDI bytes (running status is resolved by the
// libraries): a note-on, a note-off, the pedals, the modulation wheel or the
// pitch bend; anything else gives nothing. The source and time are left 0.
std::optional<MidiInEvent> midiEventOf(const unsigned char* bytes, std::size_t size);

// "Midi Through" hands on what is sent to it: read back, the keyboard's own
// notes would come round again as soon as the settings send there.
bool isLoopbackSource(const std::string& portName);

// Hands events from the MIDI libraries' threads to the toolkit's thread.
// push() stamps the event, lets the sounder have it at once and holds the
// queue's lock only to append; one posted drain call takes the events out
// one by one, so a handler that runs a nested event loop still sees them in
// order.
class MidiInbox {
 public:
  explicit MidiInbox(WindowToolkit& tk);
  ~MidiInbox();
  MidiInbox(const MidiInbox&) = delete;
  MidiInbox& operator=(const MidiInbox&) = delete;

  // Toolkit thread only.
  void setListener(MidiInService::Listener listener);
  void setSounder(MidiInService::Listener sounder);
  // Any thread.
  void push(MidiInEvent event);

 private:
  struct Shared {
    // Taken before `mutex`: the sounder hears the events one at a time and
    // in the order they are queued, whichever thread pushed them.
    std::mutex soundMutex;
    MidiInService::Listener sounder;
    std::mutex mutex;
    std::deque<MidiInEvent> queue;
    bool drainPosted = false;
    MidiInService::Listener listener;  // toolkit thread only
  };
  static void drain(Shared& shared);

  WindowToolkit& tk_;
  // Posted drains hold it weakly: one that comes after the inbox is gone
  // does nothing.
  std::shared_ptr<Shared> shared_;
};

}  // namespace vesko
