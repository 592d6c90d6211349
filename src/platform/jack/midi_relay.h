#pragma once
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <thread>

#include "platform/midi_inbox.h"

namespace vesko {

// Carries events out of a realtime thread (JACK's process callback), which
// must neither lock nor allocate: it writes into a lock-free ring and posts
// a semaphore; the relay's own thread, realtime where allowed, moves them on
// to the inbox (which sounds them).
class MidiRelay {
 public:
  explicit MidiRelay(MidiInbox& inbox);
  ~MidiRelay();
  MidiRelay(const MidiRelay&) = delete;
  MidiRelay& operator=(const MidiRelay&) = delete;

  // From one producer thread at a time. False when the ring is full (the
  // toolkit's thread has been stalled for thousands of notes).
  bool push(const MidiInEvent& event);
  // From any thread: the source is gone. The news goes on after every event
  // already in the ring, so none of the source's notes can follow it.
  void sourceGone(int source);

 private:
  void run();

  MidiInbox& inbox_;
  jack_ringbuffer_t* ring_;
  sem_t wake_;
  std::atomic<bool> stop_{false};
  std::atomic<int> goneSource_{-1};
  std::thread thread_;
};

}  // namespace vesko
