#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/midi_melody.h"
#include "smf_builder.h"
#include "test_names.h"

namespace vesko::testing {
namespace {

using namespace smf;

// 96 ticks to the quarter at 240 000 us: a quarter lasts 240 ms, the score's "4".
constexpr int kQuarter = 96;
const Event kQuarter240 = tempo(0, 240000);

struct MelodyCase {
  const char* name;
  std::string file;
  std::optional<std::string> score;
};
void PrintTo(const MelodyCase& c, std::ostream* os) { printAsName(c.name, os); }

class MelodyTest : public ::testing::TestWithParam<MelodyCase> {};

TEST_P(MelodyTest, GivesTheScore) { EXPECT_EQ(melodyScore(GetParam().file), GetParam().score); }

const std::string kFormat0 = file(
    0, kQuarter,
    {track({kQuarter240, on(0, 0, 60), off(96, 0, 60), on(0, 0, 62), off(48, 0, 62), on(48, 0, 64), off(192, 0, 64)})});

INSTANTIATE_TEST_SUITE_P(
    Files, MelodyTest,
    ::testing::Values(
        // Quarter, eighth, an eighth's rest and a half.
        MelodyCase{"format_0", kFormat0, "60@4 62@8 p@8 64@2 p@2"},
        // Without a tempo the quarter lasts 500 ms: nearest is "2" (480).
        MelodyCase{"default_tempo", file(0, 480, {track({on(0, 0, 60), off(480, 0, 60)})}), "60@2 p@2"},
        // Running status, and a note-on of velocity 0 ending the note.
        MelodyCase{"running_status",
                   file(0, kQuarter, {track({kQuarter240, on(0, 0, 60), {96, bytes({60, 0})}, {0, bytes({62, 90})},
                                             {96, bytes({62, 0})}})}),
                   "60@4 62@4 p@2"},
        // A format 0 file: the channel with the most keyboard notes.
        MelodyCase{"format_0_channels",
                   file(0, kQuarter,
                        {track({kQuarter240, on(0, 1, 48), on(0, 2, 72), off(96, 1, 48), off(0, 2, 72), on(0, 2, 74),
                                off(96, 2, 74)})}),
                   "72@4 74@4 p@2"},
        // Format 1: the conductor track's tempo holds for all; the drum
        // track (channel 10) has the most notes but is never the melody; the
        // bass has fewer notes than the tune.
        MelodyCase{"format_1_drums_and_bass",
                   file(1, kQuarter,
                        {track({kQuarter240}),
                         track({on(0, 9, 38), off(48, 9, 38), on(0, 9, 38), off(48, 9, 38), on(0, 9, 38),
                                off(48, 9, 38), on(0, 9, 38), off(48, 9, 38), on(0, 9, 38), off(48, 9, 38)}),
                         track({on(0, 1, 72), off(96, 1, 72), on(0, 1, 74), off(96, 1, 74), on(0, 1, 76),
                                off(96, 1, 76)}),
                         track({on(0, 2, 40), off(192, 2, 40), on(0, 2, 43), off(96, 2, 43)})}),
                   "72@4 74@4 76@4 p@2"},
        // Chords give their top notes.
        MelodyCase{"chords",
                   file(1, kQuarter,
                        {track({kQuarter240, on(0, 0, 60), on(0, 0, 67), on(0, 0, 64), off(96, 0, 60), off(0, 0, 64),
                                off(0, 0, 67), on(0, 0, 62), on(0, 0, 65), off(96, 0, 62), off(0, 0, 65)})}),
                   "67@4 65@4 p@2"},
        // A higher note cuts the one under it, which does not come back; a
        // lower note starting under a higher one is left out.
        MelodyCase{"overlaps",
                   file(1, kQuarter,
                        {track({kQuarter240, on(0, 0, 60), on(96, 0, 72), off(48, 0, 72), off(48, 0, 60),
                                on(0, 0, 64), on(8, 0, 55), off(20, 0, 55), off(68, 0, 64)})}),
                   "60@4 72@8 p@8 64@4 p@2"},
        // The tempo halves after two quarters: the next quarters last 480 ms.
        MelodyCase{"tempo_change",
                   file(1, kQuarter,
                        {track({kQuarter240, tempo(192, 480000)}),
                         track({on(0, 0, 60), off(96, 0, 60), on(0, 0, 62), off(96, 0, 62), on(0, 0, 64),
                                off(96, 0, 64), on(0, 0, 65), off(96, 0, 65)})}),
                   "60@4 62@4 64@2 65@2 p@2"},
        // Only notes from 36 to 96 count for the choice, but the melody
        // keeps its other notes (the engine plays them itself).
        MelodyCase{"notes_off_the_keyboard",
                   file(1, kQuarter,
                        {track({kQuarter240, on(0, 0, 30), off(96, 0, 30), on(0, 0, 31), off(96, 0, 31), on(0, 0, 60),
                                off(96, 0, 60), on(0, 0, 32), off(96, 0, 32)}),
                         track({on(0, 1, 50), off(96, 1, 50), on(0, 1, 100), off(96, 1, 100), on(0, 1, 52),
                                off(96, 1, 52)})}),
                   "50@4 100@4 52@4 p@2"},
        // A silence of 700 ms before the first note: the nearest rests, one
        // after the other (720 ms). The note of 200 ms becomes 240 ms, so the
        // 300 ms to the next note leave a rest of 240 ms in the score.
        MelodyCase{"silences",
                   file(0, kQuarter,
                        {track({kQuarter240, on(280, 0, 60), off(80, 0, 60), on(120, 0, 62), off(96, 0, 62)})}),
                   "p@2 p@4 60@4 p@4 62@4 p@2"},
        // A file broken off inside an event keeps the notes before it; the
        // note still sounding ends where reading stopped.
        MelodyCase{"broken_off",
                   kFormat0.substr(0, 14) + chunk("MTrk", bytes({0, 0xFF, 0x51, 3, 3, 0xA9, 0x80, 0, 0x90, 60, 100,
                                                                 0x60, 0x80, 60, 0, 0, 0x90, 62, 100, 0x60, 0x80})),
                   "60@4 62@4 p@2"},
        MelodyCase{"only_drums", file(0, kQuarter, {track({on(0, 9, 60), off(96, 9, 60)})}), ""},
        MelodyCase{"no_keyboard_notes", file(0, kQuarter, {track({on(0, 0, 20), off(96, 0, 20)})}), ""},
        MelodyCase{"no_track", file(0, kQuarter, {}), std::nullopt},
        MelodyCase{"division_0", file(0, 0, {track({on(0, 0, 60), off(96, 0, 60)})}), std::nullopt},
        MelodyCase{"not_midi", "RIFF....WAVEfmt ", std::nullopt},
        // 25 frames of 40 ticks: a millisecond a tick.
        MelodyCase{"frames", file(0, 0xE728, {track({on(0, 0, 60), off(240, 0, 60)})}), "60@4 p@2"}));

}  // namespace
}  // namespace vesko::testing
