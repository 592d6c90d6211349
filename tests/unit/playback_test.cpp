/*
 * Drives score playback through the fixture's fake clock and checks the MIDI bytes sent, their
 * timing, and the controls and state left when a score ends. A recording is played with a trailing
 * p@2 rest, while startPlayback plays the text exactly as given. Parameterised cases cover parsing
 * and timing: bars, dots, malformed tokens and a leading space. Further cases cover the
 * numbered-notation lines with their octave dots and where those lines wrap.
 */
#include "playback_fixture.h"

namespace vesko::testing {
namespace {

using PlaybackTest = PlaybackFixture;

TEST_F(PlaybackTest, RecordingPlaysEachTokenOnTimeAndEnds) {
  start();
  playRecording("60@4 ");  // played with the p@2 tail
  // The first tick comes 50 ms after the start, so nothing has been sent at 49 ms.
  tk.advance(49);
  EXPECT_TRUE(sent().empty());
  tk.advance(1);
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F"}));
  // 60@4 lasts 240 ms, so its note-off falls at 50 + 240 = 290 ms.
  tk.advance(239);
  EXPECT_EQ(sent().size(), 1u);
  tk.advance(1);  // 290 ms: the rest silences 60
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F", "80 3C 00"}));
  // The p@2 rest lasts 480 ms, so playback ends at 290 + 480 = 770 ms; at 769 ms both tokens have
  // been read.
  tk.advance(479);
  EXPECT_EQ(sent().size(), 2u);
  EXPECT_TRUE(tk.checked(ctl("播放")));
  EXPECT_EQ(st().playPos, 2);
  tk.advance(1);  // 770 ms: the end silences 60 again
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F", "80 3C 00", "80 3C 00"}));

  EXPECT_EQ(st().playPos, 0);
  EXPECT_EQ(st().lastNote, 0);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  EXPECT_FALSE(tk.disabled(ctl("录音")));
  EXPECT_FALSE(tk.visible(ctl("音波画板")));
  for (const char* t : {"时钟1", "时钟2", "时钟4"}) EXPECT_EQ(tk.period(ctl(t)), 0) << t;
  // Ending playback clears lastNote but leaves key 60 drawn lit and kept as litKey.
  EXPECT_EQ(tk.picture(key(60)), "key_white_lit");
  EXPECT_EQ(st().litKey, key(60));
  // Timers 1, 2 and 4 are stopped, so no more messages are sent however long the clock runs.
  tk.advance(5000);
  EXPECT_EQ(sent().size(), 3u);
}

// endMs is the time at which the run is expected to stop, compared with the fixture's endMs once
// runToEnd has finished.
struct TimelineCase {
  const char* score;
  Timeline expected;
  int endMs;
};
// Lets gtest name a failing case by its score text instead of by its raw bytes.
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << '"' << c.score << '"'; }

class PlaybackTimelineTest : public PlaybackFixture, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(PlaybackTimelineTest, TicksComeWhenTheTokensSay) {
  start();
  startPlayback(*app, GetParam().score);
  EXPECT_EQ(runToEnd(), GetParam().expected);
  EXPECT_EQ(endMs, GetParam().endMs);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  EXPECT_EQ(st().playPos, 0);
}

INSTANTIATE_TEST_SUITE_P(
    PlaybackScores, PlaybackTimelineTest,
    ::testing::Values(
        TimelineCase{"", {}, 50},
        // A leading bar keeps the first period of 50 ms.
        TimelineCase{"| 60@4", {"100 90 3C 7F", "340 80 3C 00"}, 340},
        TimelineCase{"2. 60@8", {"100 90 3C 7F", "220 80 3C 00"}, 220},
        // A bar between notes lasts as long as the note before it.
        TimelineCase{"60@8 || 62@8",
                     {"50 90 3C 7F", "170 80 3C 00", "290 80 3C 00", "290 90 3E 7F", "410 80 3E 00"},
                     410},
        // Dotted notes last three times their plain period, dotted rests do not;
        // the note-off for "none yet" (255) never reaches the device.
        TimelineCase{"p@4. 60@32 62@4. 64@16",
                     {"290 90 3C 7F", "320 80 3C 00", "320 90 3E 7F", "1040 80 3E 00", "1040 90 40 7F",
                      "1100 80 40 00"},
                     1100},
        // Tokens outside the format each play one silent tick at the running
        // period: an empty token, p alone, symbols reading as 0 or less.
        TimelineCase{"60@8  p 60@0 p@x 60@-4 60@. p@@2 62@8",
                     {"50 90 3C 7F", "170 80 3C 00", "290 80 3C 00", "410 80 3C 00", "530 80 3C 00",
                      "650 80 3C 00", "770 80 3C 00", "890 80 3C 00", "1010 80 3C 00", "1010 90 3E 7F",
                      "1130 80 3E 00"},
                     1130},
        TimelineCase{" p@0", {}, 150}));

// 500 tokens alternate 60@32 (30 ms) and 62@8 (120 ms), which gives 50 + 7500 + 30000 = 37550 ms;
// each note sends one on and one off, 1000 messages in all.
TEST_F(PlaybackTest, LongScoreKeepsToTheBeat) {
  start();
  std::string score;
  for (int i = 0; i < 500; ++i) score += (i % 2 ? "62@8 " : "60@32 ");
  startPlayback(*app, score);
  const Timeline t = runToEnd(200000);
  // 250 notes of 30 ms and 250 of 120 ms after the first 50 ms.
  EXPECT_EQ(endMs, 50 + 250 * 30 + 250 * 120);
  ASSERT_EQ(t.size(), 1000u);
  EXPECT_EQ(t.back(), std::to_string(endMs) + " 80 3E 00");
}

// With playPos past the two tokens, the first tick ends the score and sends nothing.
TEST_F(PlaybackTest, PlayPosBeyondTheTokensEndsTheScore) {
  start();
  st().playPos = 7;  // left from a longer score that was paused
  playRecording("60@4 ");
  tk.advance(50);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(st().playPos, 0);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);
}

// Transpose 12 would give 48 (hex) if applied; playback sends 3C and records 60 as both lastNote
// and waveLevel.
TEST_F(PlaybackTest, LiveTranspositionIsNotApplied) {
  start();
  st().transpose = 12;
  startPlayback(*app, "60@8");
  tk.advance(50);
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F"}));
  EXPECT_EQ(st().lastNote, 60);
  EXPECT_EQ(st().waveLevel, 60);
}

struct NotationCase {
  int note;
  NotationLines lines;
};
void PrintTo(const NotationCase& c, std::ostream* os) { *os << "note " << c.note; }

class PlaybackNotationTest : public PlaybackFixture, public ::testing::WithParamInterface<NotationCase> {};

// Each case plays one eighth note and reads the notation after its 50 ms tick; the state fields
// and the five caption controls must agree.
TEST_P(PlaybackNotationTest, OneNoteShowsItsDigitAndDots) {
  start();
  startPlayback(*app, std::to_string(GetParam().note) + "@8");
  tk.advance(50);
  const NotationLines& want = GetParam().lines;
  const NotationLines& got = st().notationLines;
  EXPECT_EQ(got.digits, want.digits);
  EXPECT_EQ(got.high2, want.high2);
  EXPECT_EQ(got.high1, want.high1);
  EXPECT_EQ(got.low1, want.low1);
  EXPECT_EQ(got.low2, want.low2);
  EXPECT_EQ(tk.caption(ctl("乐谱")), want.digits);
  EXPECT_EQ(tk.caption(ctl("高2")), want.high2);
  EXPECT_EQ(tk.caption(ctl("高1")), want.high1);
  EXPECT_EQ(tk.caption(ctl("低1")), want.low1);
  EXPECT_EQ(tk.caption(ctl("低2")), want.low2);
}

// Sharps take a '#' prefix and plain notes a space. Each dot line is two characters per note. The
// cases place 60–71 with no dots, 72–83 with one high dot, 84 and up with two (120 as well), 48–59
// with one low dot, and 47 and below with two.
INSTANTIATE_TEST_SUITE_P(PlaybackNotes, PlaybackNotationTest,
                         ::testing::Values(NotationCase{61, {"#1", "  ", "  ", "  ", "  "}},
                                           NotationCase{70, {"#6", "  ", "  ", "  ", "  "}},
                                           NotationCase{37, {"#1", "  ", "  ", " .", " ."}},
                                           NotationCase{54, {"#4", "  ", "  ", " .", "  "}},
                                           NotationCase{92, {"#5", " .", " .", "  ", "  "}},
                                           NotationCase{96, {" 1", " .", " .", "  ", "  "}},
                                           NotationCase{36, {" 1", "  ", "  ", " .", " ."}},
                                           NotationCase{95, {" 7", " .", " .", "  ", "  "}},
                                           NotationCase{50, {" 2", "  ", "  ", " .", "  "}},
                                           NotationCase{71, {" 7", "  ", "  ", "  ", "  "}},
                                           NotationCase{77, {" 4", "  ", " .", "  ", "  "}},
                                           NotationCase{120, {" 1", " .", " .", "  ", "  "}},
                                           NotationCase{30, {"#4", "  ", "  ", " .", " ."}}));

TEST_F(PlaybackTest, EleventhNoteFillsTheLineWithItsDotsAndTwelfthStartsANewOne) {
  start();
  startPlayback(*app, "60@32 62@32 64@32 65@32 67@32 69@32 71@32 72@32 74@32 76@32 77@32 79@32");
  // The notes start at 50 ms and then every 30 ms, so at 320 ms the tenth note has just begun.
  tk.advance(50 + 9 * 30);
  const NotationLines& n = st().notationLines;
  EXPECT_EQ(n.digits, " 1 2 3 4 5 6 7 1 2 3");
  EXPECT_EQ(n.high1, "               . . .");
  // Two characters per note: ten notes give 20-character lines.
  EXPECT_EQ(n.high2, std::string(20, ' '));
  tk.advance(30);
  EXPECT_EQ(n.digits, " 1 2 3 4 5 6 7 1 2 3 4");
  // The 11th note keeps the line's dots and adds its own.
  EXPECT_EQ(n.high1, "               . . . .");
  EXPECT_EQ(n.high2, std::string(22, ' '));
  EXPECT_EQ(tk.caption(ctl("高1")), "               . . . .");
  tk.advance(30);
  // n is a reference to the live state, so this reads the line after the twelfth note has
  // restarted it.
  EXPECT_EQ(n.digits, " 5");
  EXPECT_EQ(n.high2, "  ");
  EXPECT_EQ(n.high1, " .");
  EXPECT_EQ(n.low1, "  ");
  EXPECT_EQ(tk.caption(ctl("乐谱")), " 5");
  EXPECT_EQ(tk.caption(ctl("高1")), " .");
}

}  // namespace
}  // namespace vesko::testing
