#include "platform/alsa/sequencer_sources.h"

#include <unistd.h>

#include "platform/alsa/sequencer_client.h"

namespace vesko {

SequencerSources::SequencerSources(MidiInbox& inbox) : inbox_(inbox) {}

SequencerSources::~SequencerSources() = default;

void SequencerSources::scan() {
  // RtMidi prints why it cannot open the sequencer before it throws: it is
  // asked only when the sequencer is there and ours to open, and only
  // once if it fails all the same.
  if (failed_ || access("/dev/snd/seq", R_OK | W_OK) != 0) {
    inputs_.clear();
    probe_.reset();
    return;
  }
  try {
    if (!probe_) {
      failed_ = true;
      probe_ = std::make_unique<RtMidiIn>(RtMidi::Api::LINUX_ALSA, kSequencerClient);
      probe_->setErrorCallback(ignoreRtMidiError);
      failed_ = false;
    }
    std::map<std::string, unsigned> present;
    const unsigned count = probe_->getPortCount();
    // RtMidi leaves out the system client; our own output ports and the
    // loopback are left out here.
    for (unsigned i = 0; i < count; ++i) {
      std::string name = probe_->getPortName(i);
      if (name.empty() || name.starts_with(std::string(kSequencerClient) + ":") || isLoopbackSource(name)) continue;
      present.emplace(std::move(name), i);
    }
    for (auto it = inputs_.begin(); it != inputs_.end();)
      it = present.count(it->first) ? std::next(it) : inputs_.erase(it);
    for (const auto& [name, index] : present) {
      if (inputs_.count(name)) continue;
      auto in = std::make_unique<RtMidiIn>(RtMidi::Api::LINUX_ALSA, kSequencerClient);
      in->setErrorCallback(ignoreRtMidiError);
      in->setCallback(&SequencerSources::received, this);
      in->openPort(index, "in");
      if (in->isPortOpen()) inputs_.emplace(name, std::move(in));
    }
  } catch (...) {
    // The sequencer went away between the check and the calls.
  }
}

void SequencerSources::received(double, std::vector<unsigned char>* message, void* self) {
  if (!message) return;
  if (auto e = noteEventOf(message->data(), message->size())) static_cast<SequencerSources*>(self)->inbox_.push(*e);
}

}  // namespace vesko
