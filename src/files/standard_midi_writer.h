#pragma once
#include <string>

#include "score/note_schedule.h"

namespace vesko {

// A MIDI file other programs play as this program plays the score: format
// 0, 480 ticks per quarter and a tempo of 240,000 us per quarter, so that
// one tick is exactly half a millisecond and every note starts and ends at
// the millisecond of the schedule. The instrument (1-based, as the MIDI
// output counts it) goes in as a program change on channel 1, the notes
// at velocity 100. The track ends where playback finds the score ended.
//
// This program's own import does not read it as one of its files: only the
// six-bytes-per-note layout of midiFileBytes goes back into a score.
std::string standardMidiFileBytes(const NoteSchedule& schedule, int instrument);

bool writeStandardMidiFile(const NoteSchedule& schedule, int instrument, const std::string& path);

}  // namespace vesko
