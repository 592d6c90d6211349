/*
 * Puts the program together for tests. Device lists feed a MidiOut, and an App is built over it
 * with mixer lines kept in memory, whose states stay reachable through line().
 */
#include "support/program_harness.h"

#include <string>
#include <utility>

namespace vesko::testing {

std::vector<std::unique_ptr<MidiDevice>> recordingDevices(int n, const std::shared_ptr<MidiLog>& log) {
  std::vector<std::unique_ptr<MidiDevice>> devices;
  for (int i = 0; i < n; ++i) devices.push_back(std::make_unique<RecordingMidiDevice>("dev" + std::to_string(i), log));
  return devices;
}

std::vector<std::unique_ptr<MidiDevice>> oneDevice(std::unique_ptr<MidiDevice> device) {
  std::vector<std::unique_ptr<MidiDevice>> devices;
  devices.push_back(std::move(device));
  return devices;
}

App& ProgramHarness::assemble(std::vector<std::unique_ptr<MidiDevice>> devices, const MixerLines& lines) {
  // The old App goes before its MidiOut is replaced, so no App is left over an output that has
  // been destroyed.
  app.reset();
  midi = std::make_unique<MidiOut>(std::move(devices));
  return assemble(*midi, media, lines);
}

App& ProgramHarness::assemble(MidiOutService& midiOut, MediaPlayerService& player, const MixerLines& lines) {
  app.reset();
  setLines(lines);
  app = std::make_unique<App>(tk_, midiOut, mixer, player);
  return *app;
}

void ProgramHarness::setLines(const MixerLines& l) {
  // A line left open by the previous program is closed before the lines are registered again.
  mixer.closeLine();
  const auto add = [this](int type, bool available, int channels, int level) {
    auto state = std::make_shared<MemoryLineState>();
    state->available = available;
    state->channels = channels;
    state->left = state->right = level;
    // The state is kept so that line() can read or change it after the App is built.
    lines_[type] = addMemoryLine(mixer, type, state);
  };
  add(kMasterLine, l.masterLine, l.masterChannels, l.masterLevel);
  // The synthesizer line always has two channels, while the master's count comes from MixerLines.
  add(kSynthLine, l.synthLine, 2, l.synthLevel);
}

}  // namespace vesko::testing
