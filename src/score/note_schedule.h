#pragma once
#include <string_view>

#include "platform/note_events.h"

namespace vesko {

// What one tick of score playback does with its token: a note token sounds
// its note (which may lie outside 0 to 127; the MIDI output drops such a
// note), a timed note or rest sets the period of the following ticks.
// Bars, fillers and tokens the format has no period for play one silent
// tick: `period` is 0 and the period already running goes on.
struct TokenPlay {
  bool sounds = false;
  int note = 0;
  int period = 0;
};
TokenPlay tokenPlay(std::string_view token);

inline constexpr int kFirstTickMs = 50;

// A score as playback plays it, in milliseconds from the start of play:
// the first tick 50 ms after the start, each further tick one period after
// the one before, every tick first silencing the note sounding. The end is
// the tick that finds the score ended.
NoteSchedule scheduleScore(std::string_view score);

}  // namespace vesko
