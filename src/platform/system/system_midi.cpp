/*
 * Builds the program's MIDI output, the software synth first and then each sequencer port device,
 * all owned by one MidiOut.
 */
#include "platform/system_midi.h"

#include "platform/alsa/sequencer_ports.h"
#include "platform/fluidsynth/synth_device.h"

namespace vesko {

SystemMidi makeSystemMidi() {
  std::vector<std::unique_ptr<MidiDevice>> devices;
  auto synth = std::make_unique<SynthDevice>();
  SystemMidi midi;
  // The raw pointer is taken before ownership moves into the list; the MidiOut then holds the
  // synth.
  midi.synth = synth.get();
  devices.push_back(std::move(synth));
  for (auto& port : sequencerPortDevices()) devices.push_back(std::move(port));
  midi.out = std::make_unique<MidiOut>(std::move(devices));
  return midi;
}

}  // namespace vesko
