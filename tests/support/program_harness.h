#pragma once
// The whole program put together the way its entry does, on a toolkit of the
// caller's: the real mixer over memory lines, the media player that only
// writes down what it is asked, and the caller's MIDI devices. Unit and
// widget tests, end-to-end probes and benchmarks all start from here.
#include <map>
#include <memory>
#include <vector>

#include "app/app.h"
#include "platform/headless/fake_media_player.h"
#include "platform/headless/memory_mixer.h"
#include "platform/headless/recording_midi_device.h"
#include "platform/midi_out_service.h"

namespace vesko::testing {

// The two lines the volume knobs work, as the system mixer has them; by
// default both there at full volume, so the knobs start at the top.
struct MixerLines {
  bool masterLine = true;  // false: the line cannot be opened
  bool synthLine = true;
  int masterChannels = 2;
  int masterLevel = 65535;
  int synthLevel = 59392;
};

// n recording devices "dev0", "dev1", ... writing to one log.
std::vector<std::unique_ptr<MidiDevice>> recordingDevices(int n, const std::shared_ptr<MidiLog>& log);
std::vector<std::unique_ptr<MidiDevice>> oneDevice(std::unique_ptr<MidiDevice> device);

class ProgramHarness {
 public:
  explicit ProgramHarness(WindowToolkit& tk) : tk_(tk) {}

  // The program over the devices given (device 0 first). Assembling again
  // replaces the program, its devices and its mixer lines; the media
  // player's record goes on.
  App& assemble(std::vector<std::unique_ptr<MidiDevice>> devices, const MixerLines& lines = {});
  // Over a MIDI output and a media player of the caller's (the real ones).
  App& assemble(MidiOutService& midiOut, MediaPlayerService& player, const MixerLines& lines = {});

  // The state of the master (kMasterLine) or synthesizer (kSynthLine) line.
  MemoryLineState& line(int componentType) { return *lines_.at(componentType); }

  Mixer mixer;
  FakeMediaPlayer media;
  std::unique_ptr<MidiOut> midi;  // when assembled over devices
  std::unique_ptr<App> app;

 private:
  void setLines(const MixerLines& lines);

  WindowToolkit& tk_;
  std::map<int, std::shared_ptr<MemoryLineState>> lines_;
};

}  // namespace vesko::testing
