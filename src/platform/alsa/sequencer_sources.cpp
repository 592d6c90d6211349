#include "platform/alsa/sequencer_sources.h"

#include <unistd.h>

#include "platform/alsa/sequencer_client.h"

namespace vesko {

SequencerSources::SequencerSources(MidiInbox& inbox, int firstSource) : inbox_(inbox), nextSource_(firstSource) {}

SequencerSources::~SequencerSources() = default;

void SequencerSources::scan() {
  // RtMidi prints why it cannot open the sequencer before it throws: it is
  // asked only when the sequencer is there and ours to open, and only
  // once if it fails all the same.
  if (failed_ || access("/dev/snd/seq", R_OK | W_OK) != 0) {
    while (!inputs_.empty()) drop(inputs_.begin());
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
      it = present.count(it->first) ? std::next(it) : drop(it);
    for (const auto& [name, index] : present) {
      if (inputs_.count(name)) continue;
      auto input = std::make_unique<Input>(Input{this, nextSource_++, nullptr});
      input->in = std::make_unique<RtMidiIn>(RtMidi::Api::LINUX_ALSA, kSequencerClient);
      input->in->setErrorCallback(ignoreRtMidiError);
      input->in->setCallback(&SequencerSources::received, input.get());
      input->in->openPort(index, "in");
      if (input->in->isPortOpen()) inputs_.emplace(name, std::move(input));
    }
  } catch (...) {
    // The sequencer went away between the check and the calls.
  }
}

void SequencerSources::received(double, std::vector<unsigned char>* message, void* data) {
  if (!message) return;
  auto* input = static_cast<Input*>(data);
  if (auto e = midiEventOf(message->data(), message->size())) {
    e->source = input->source;
    input->sources->inbox_.push(*e);
  }
}

// The port is closed first, so nothing of the source can come after the
// news that it is gone.
SequencerSources::Inputs::iterator SequencerSources::drop(Inputs::iterator it) {
  const int source = it->second->source;
  it = inputs_.erase(it);
  inbox_.push({MidiInEvent::Type::SourceGone, 0, 0, source, 0});
  return it;
}

}  // namespace vesko
