#pragma once
#include <fluidsynth.h>

namespace vesko {

// The sound of the built-in synthesizer: sample rate, gain, reverb and the
// way samples are loaded. Every FluidSynth instance that should sound like
// the keyboard (the live one, an offline render of a recording) is made
// from settings filled here.
void applySynthSettings(fluid_settings_t* settings, int sampleRate, bool effects);

}  // namespace vesko
