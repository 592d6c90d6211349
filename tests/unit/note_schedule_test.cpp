/*
 * Checks scheduleScore, which turns score text into timed note-on and note-off events plus an end
 * time. It is tested first against fixed expectations, then against what the playback engine sends
 * millisecond by millisecond.
 */
#include "score/note_schedule.h"

#include <set>

#include "playback_fixture.h"

namespace vesko::testing {
namespace {

TEST(NoteScheduleTest, ARecordingWithItsTail) {
  // 60@4 starts after a 50 ms lead and lasts 240 ms, to 290. 62@8 lasts 120 ms, to 410. The p@2
  // rest adds 480 ms, so endMs is 890.
  const NoteSchedule s = scheduleScore("60@4 62@8 p@2");
  const std::vector<NoteEvent> expected = {
      {50, 60, true}, {290, 60, false}, {290, 62, true}, {410, 62, false}};
  EXPECT_EQ(s.events, expected);
  EXPECT_EQ(s.endMs, 890);
}

TEST(NoteScheduleTest, TokensWithoutAPeriodLastOneTickOfThePeriodBefore) {
  struct Case { const char* score; std::vector<NoteEvent> events; std::int64_t endMs; };
  const Case cases[] = {
      {"", {}, 50},
      {"| 60@4", {{100, 60, true}, {340, 60, false}}, 340},
      {"60@4 2. 62@8", {{50, 60, true}, {290, 60, false}, {530, 62, true}, {650, 62, false}}, 650},
      {"60@4  p 61@0 62@x", {{50, 60, true}, {290, 60, false}}, 1250},
      {"60@4 60@4", {{50, 60, true}, {290, 60, false}, {290, 60, true}, {530, 60, false}}, 530},
      {"200@4 -3@8 P@2", {{410, 0, true}, {890, 0, false}}, 890},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const NoteSchedule s = scheduleScore(c.score);
    EXPECT_EQ(s.events, c.events);
    EXPECT_EQ(s.endMs, c.endMs);
  }
}

// The schedule is what the engine sends, tick for tick: notes on and the
// note offs that end a sounding note (the engine also silences notes long
// over, which changes nothing).
class ScheduleAgainstPlaybackTest : public PlaybackFixture {};

TEST_F(ScheduleAgainstPlaybackTest, SameNotesAtTheSameTimes) {
  start();
  for (const char* recording : {"60@4 62@8 ", "| 60@4. 2. 62@1. p@4. 64@32 ", " 60@4  p 61@0 62@x 63@16 ",
                                "60@8 60@8 300@4 -1@4 0@2 72@2. "}) {
    SCOPED_TRACE(recording);
    log->clear();
    st().playPos = 0;
    playRecording(recording);
    std::vector<NoteEvent> played;
    std::set<int> sounding;
    std::size_t seen = 0;
    int ms = 0;
    // Each step advances the clock by 1 ms and stamps any new messages with that ms. Playback is
    // over when 时钟2 stops, with 60 s as a cap.
    while (tk.period(ctl("时钟2")) != 0 && ms < 60000) {
      tk.advance(1);
      ++ms;
      for (; seen < log->sent.size(); ++seen) {
        const auto& m = log->sent[seen];
        if (m.size() != 3) continue;
        const bool on = (m[0] & 0xF0) == 0x90 && m[2] > 0;
        if (on) sounding.insert(m[1]);
        else if (!sounding.erase(m[1])) continue;
        played.push_back({ms, m[1], on});
      }
    }
    // The schedule is built with a p@2 tail added, which matches the time at which playback stops.
    const NoteSchedule s = scheduleScore(std::string(recording) + "p@2");
    EXPECT_EQ(s.events, played);
    EXPECT_EQ(s.endMs, ms);
  }
}

}  // namespace
}  // namespace vesko::testing
