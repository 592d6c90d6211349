#pragma once
#include <rtmidi/RtMidi.h>

#include <string>

namespace vesko {

// The name the keyboard's own ports carry on the ALSA sequencer, outputs and
// inputs alike, so that the inputs can leave the outputs out.
inline constexpr const char* kSequencerClient = "Vesko电子琴";

// RtMidi prints its warnings unless a callback takes them. The program sees
// every failure that matters as an exception or a port that did not open, so
// the text would only repeat it.
inline void ignoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

}  // namespace vesko
