#pragma once
#include <fluidsynth.h>

#include <functional>
#include <memory>
#include <string>

namespace vesko {

// The sound of the built-in synthesizer: sample rate, gain, reverb and the
// way samples are loaded. Every FluidSynth instance that should sound like
// the keyboard (the live one, an offline render of a recording) is made
// from settings filled here.
void applySynthSettings(fluid_settings_t* settings, int sampleRate, bool effects);

// A FluidSynth synthesizer made from applySynthSettings() with a SoundFont
// loaded, deleted together with its settings. The one way the program makes
// a synthesizer: the live one, the offline render and the MIDI-file player.
class Synthesizer {
 public:
  // Changes made to the settings after the keyboard's own and before the
  // synthesizer is made, for what an instance must do otherwise.
  using Adjust = std::function<void(fluid_settings_t*)>;

  // `soundFont` empty: findGeneralMidiSoundFont(). Null only when FluidSynth
  // cannot make a synthesizer; a SoundFont that is missing or does not load
  // leaves a synthesizer that sounds nothing (see hasSoundFont()).
  static std::unique_ptr<Synthesizer> make(int sampleRate, bool effects, const std::string& soundFont,
                                           const Adjust& adjust = {});
  ~Synthesizer();
  Synthesizer(const Synthesizer&) = delete;
  Synthesizer& operator=(const Synthesizer&) = delete;

  fluid_synth_t* synth() const { return synth_; }
  bool hasSoundFont() const { return soundFont_; }

 private:
  Synthesizer() = default;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  bool soundFont_ = false;
};

}  // namespace vesko
