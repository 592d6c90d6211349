#pragma once
#include <memory>
#include <string>

#include "platform/midi_out_service.h"
#include "platform/mixer_service.h"

namespace vesko {

class PulseOutput;

// The built-in General MIDI synthesizer: FluidSynth with the system's GM
// SoundFont, played through one PulseAudio stream that lives from the first
// open() to the end of the device. A limiter keeps chords and floods of
// notes below full scale. The SoundFont is loaded on that first
// open and kept. close() and open() only silence and admit notes: they never
// wait on the sound server, which may come, go and come back meanwhile.
class SynthDevice : public MidiDevice {
 public:
  struct Options {
    // false: open() starts no audio output; the sound is pulled with render().
    bool audio = true;
    // Reverb and chorus; with them off a released note decays to exactly 0.
    bool effects = true;
    // Empty: findGeneralMidiSoundFont().
    std::string soundFont;
    int sampleRate = 48000;
    // Key-to-ear buffer asked of the sound server (stream and sink
    // together), in frames; the synthesizer's own 64-frame block comes on top.
    int latencyFrames = 384;
  };

  // Full scale of the synthesizer line, and where it starts: the top of the
  // synthesizer knob's travel.
  static constexpr int kMaxLevel = 65535;
  static constexpr int kDefaultLevel = 59392;

  SynthDevice();
  explicit SynthDevice(Options options);
  ~SynthDevice() override;
  SynthDevice(const SynthDevice&) = delete;
  SynthDevice& operator=(const SynthDevice&) = delete;

  std::string name() const override;
  // Fails (isOpen() false) only when there is no SoundFont. Without a sound
  // server the device is open and silent, and sounds once a server appears.
  bool open() override;
  // Silences every channel at once; the audio stream stays.
  void close() override;
  bool isOpen() const override;
  // Channel messages of two or three bytes; anything else is ignored, and so
  // is everything while the device is closed. Note-ons while there is no
  // audio output are dropped: they would otherwise all sound at once when
  // the output comes back.
  void send(const unsigned char* bytes, std::size_t size) override;

  // Offline mode: synthesizes the next `frames` frames, scaled by the line
  // level and kept below full scale as the live output is. Events sent
  // before take effect at the next 64-frame block. Gives silence before the
  // first open.
  void render(float* left, float* right, int frames);

  // The synthesizer line: two channels, 0 to 65535, output sample x
  // level / 65535. The level belongs to the device and survives close and
  // reopen; the line may outlive the device. Null when no SoundFont is
  // installed, since then the synthesizer can never sound.
  std::unique_ptr<MixerLine> synthLine();
  void setLevel(int left, int right);
  void level(int& left, int& right) const;

  // Whether the SoundFont file exists and its path.
  bool hasSoundFont() const { return haveSoundFont_; }
  const std::string& soundFontPath() const { return options_.soundFont; }
  // The audio output, made by the first open() with audio; null before and
  // in offline mode.
  PulseOutput* output() const;
  // Blocks of sound actually synthesized for the output (not those answered
  // with silence while nothing sounds).
  long synthesizedBlocks() const;
  const Options& options() const { return options_; }

  // Opaque outside synth_device.cpp; the audio callback and the line reach them.
  struct Levels;
  struct Engine;

 private:
  bool ensureEngine();

  Options options_;
  std::shared_ptr<Levels> levels_;
  std::unique_ptr<Engine> engine_;
  bool haveSoundFont_ = false;
  bool open_ = false;
};

}  // namespace vesko
