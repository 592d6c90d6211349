/*
 * Turns raw MIDI bytes into events and hands events from MIDI threads to the toolkit's thread.
 * push() stamps each event, sounds it and queues it, and posts one drain call. The drain empties
 * the queue one event at a time, then clears drainPosted so that the next push posts again.
 */
#include "platform/midi_inbox.h"

#include <chrono>
#include <utility>

namespace vesko {

std::optional<MidiInEvent> midiEventOf(const unsigned char* bytes, std::size_t size) {
  using Type = MidiInEvent::Type;
  if (!bytes || size < 3) return std::nullopt;
  // A data byte above 127 would be a status byte, so the message is rejected.
  if (bytes[1] > 127 || bytes[2] > 127) return std::nullopt;
  MidiInEvent e;
  e.note = bytes[1];
  e.velocity = bytes[2];
  // The low nibble, the channel, is dropped: 0x93 and 0x90 both give NoteOn.
  switch (bytes[0] & 0xF0) {
    case 0x80: e.type = Type::NoteOff; return e;
    case 0x90: e.type = Type::NoteOn; return e;
    case 0xB0:
      if (e.note != 1 && e.note != 64 && e.note != 67) return std::nullopt;
      e.type = Type::Controller;
      return e;
    case 0xE0:
      e.type = Type::PitchBend;
      e.note = 0;
      // The bend is 14 bits with its low 7 in the first data byte: 0x00, 0x40 gives 8192.
      e.velocity = bytes[1] | bytes[2] << 7;
      return e;
  }
  return std::nullopt;
}

bool isLoopbackSource(const std::string& portName) { return portName.find("Midi Through") != std::string::npos; }

MidiInbox::MidiInbox(WindowToolkit& tk) : tk_(tk), shared_(std::make_shared<Shared>()) {}

MidiInbox::~MidiInbox() = default;

void MidiInbox::setListener(MidiInService::Listener listener) { shared_->listener = std::move(listener); }

void MidiInbox::setSounder(MidiInService::Listener sounder) {
  std::lock_guard<std::mutex> lock(shared_->soundMutex);
  shared_->sounder = std::move(sounder);
}

void MidiInbox::push(MidiInEvent event) {
  event.atMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  bool post = false;
  {
    // soundMutex is held across both sounding and appending, so the sounding order matches the
    // queue order across threads.
    std::lock_guard<std::mutex> sound(shared_->soundMutex);
    if (shared_->sounder) shared_->sounder(event);
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue.push_back(event);
    // Only the first push after a drain finishes posts a new drain; later pushes rely on the one
    // already posted.
    if (!shared_->drainPosted) shared_->drainPosted = true, post = true;
  }
  if (!post) return;
  std::weak_ptr<Shared> weak = shared_;
  tk_.post([weak] {
    if (auto shared = weak.lock()) drain(*shared);
  });
}

void MidiInbox::drain(Shared& shared) {
  for (;;) {
    MidiInEvent e;
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.queue.empty()) {
        // The flag is cleared under the same lock push() checks it with, so an event appended
        // after this point always posts a fresh drain.
        shared.drainPosted = false;
        return;
      }
      e = shared.queue.front();
      shared.queue.pop_front();
    }
    // The listener runs without the lock, so it may push or run a nested event loop.
    if (shared.listener) shared.listener(e);
  }
}

}  // namespace vesko
