#include "platform/midi_inbox.h"

#include <utility>

namespace vesko {

std::optional<MidiInEvent> noteEventOf(const unsigned char* bytes, std::size_t size) {
  if (!bytes || size < 3) return std::nullopt;
  const unsigned status = bytes[0] & 0xF0;
  if (status != 0x80 && status != 0x90) return std::nullopt;
  if (bytes[1] > 127 || bytes[2] > 127) return std::nullopt;
  MidiInEvent e;
  e.type = status == 0x90 ? MidiInEvent::Type::NoteOn : MidiInEvent::Type::NoteOff;
  e.note = bytes[1];
  e.velocity = bytes[2];
  return e;
}

bool isLoopbackSource(const std::string& portName) { return portName.find("Midi Through") != std::string::npos; }

MidiInbox::MidiInbox(WindowToolkit& tk) : tk_(tk), shared_(std::make_shared<Shared>()) {}

MidiInbox::~MidiInbox() = default;

void MidiInbox::setListener(MidiInService::Listener listener) { shared_->listener = std::move(listener); }

void MidiInbox::push(const MidiInEvent& event) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue.push_back(event);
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
        shared.drainPosted = false;
        return;
      }
      e = shared.queue.front();
      shared.queue.pop_front();
    }
    if (shared.listener) shared.listener(e);
  }
}

}  // namespace vesko
