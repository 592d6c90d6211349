#include "platform/fluidsynth/synth_settings.h"

#include "platform/fluidsynth/soundfont.h"

namespace vesko {

void applySynthSettings(fluid_settings_t* s, int sampleRate, bool effects) {
  fluid_settings_setnum(s, "synth.sample-rate", sampleRate);
  // Samples are read when a preset is first chosen rather than all at start:
  // the GM SoundFont loads several times faster and takes a quarter of the memory.
  fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
  // FluidSynth's default gain of 0.2 leaves a single piano note near -23 dBFS;
  // the keyboard mostly plays one note at a time, so it can be louder.
  fluid_settings_setnum(s, "synth.gain", 0.5);
  fluid_settings_setint(s, "synth.reverb.active", effects ? 1 : 0);
  fluid_settings_setint(s, "synth.chorus.active", 0);
  // A touch of room rather than FluidSynth's default hall: a keyboard played
  // note by note sounds dry and thin without it, and muddy with more.
  fluid_settings_setnum(s, "synth.reverb.room-size", 0.4);
  fluid_settings_setnum(s, "synth.reverb.level", 0.5);
  fluid_settings_setnum(s, "synth.reverb.width", 0.8);
  fluid_settings_setnum(s, "synth.reverb.damp", 0.3);
}

std::unique_ptr<Synthesizer> Synthesizer::make(int sampleRate, bool effects, const std::string& soundFont,
                                               const Adjust& adjust) {
  std::unique_ptr<Synthesizer> s(new Synthesizer);
  s->settings_ = new_fluid_settings();
  if (!s->settings_) return nullptr;
  applySynthSettings(s->settings_, sampleRate, effects);
  if (adjust) adjust(s->settings_);
  s->synth_ = new_fluid_synth(s->settings_);
  if (!s->synth_) return nullptr;
  const std::string path = soundFont.empty() ? findGeneralMidiSoundFont() : soundFont;
  s->soundFont_ = !path.empty() && fluid_synth_sfload(s->synth_, path.c_str(), 1) != FLUID_FAILED;
  return s;
}

Synthesizer::~Synthesizer() {
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

}  // namespace vesko
