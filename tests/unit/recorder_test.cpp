#include "app_fixture.h"
#include "score/quantise.h"
#include "score/score_text.h"

namespace vesko::testing {
namespace {

class RecorderTest : public ProgramTest {
 protected:
  void SetUp() override { start(); }
  void record() { ASSERT_TRUE(tk.click(ctl("录音"))); }
  void press(int code) { tk.keyPress(app->main, code); }
  void release(int code) { tk.keyRelease(app->main, code); }
  void ticks(int n) { tk.advance(100.0 * n); }
};

constexpr int Q = 81, W = 87, E = 69;

// A held time comes back as the symbol whose note period is nearest; a tie
// goes to the longer one, since the count rounds the held time down.
TEST_F(RecorderTest, HeldTimePlaysBackAtTheNearestPeriod) {
  struct Case {
    int ticks;
    const char* symbol;
    int playedMs;
  };
  const Case cases[] = {
      {0, "8", 120},   {1, "8", 120},   {2, "4", 240},    {3, "4", 240},    {4, "2", 480},
      {5, "2", 480},   {6, "4.", 720},  {7, "4.", 720},   {8, "4.", 720},   {9, "1", 960},
      {10, "1", 960},  {11, "1", 960},  {12, "2.", 1440}, {15, "2.", 1440}, {21, "2.", 1440},
      {22, "1.", 2880}, {40, "1.", 2880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ticks) + " ticks");
    record();
    press(Q);  // after the first case it closes the W before it: a filler
    ticks(c.ticks);
    press(W);  // closes Q, measured from press to press
    const std::string score = st().scoreText;
    const std::string q = "60@" + std::string(c.symbol) + " 62@";
    EXPECT_EQ(score.substr(score.size() - std::min(score.size(), q.size())), q);
    release(Q);
    release(W);
    record();
    log->clear();
    ASSERT_TRUE(tk.click(ctl("播放")));
    auto stepUntil = [&](const std::string& message) {
      auto seen = [&] { const auto m = sent(); return std::find(m.begin(), m.end(), message) != m.end(); };
      for (int i = 0; i < 400 && !seen(); ++i) tk.advance(10);
      return tk.nowMs();
    };
    const double on = stepUntil("90 3C 7F");
    EXPECT_EQ(stepUntil("80 3C 00") - on, c.playedMs);
    tk.click(ctl("停止播放"));
  }
  // A longer hold never plays back shorter.
  int previous = 0;
  for (int held = 0; held <= 40; ++held) {
    const std::string symbol = quantiseTicks(std::to_string(held));
    const int period = tokenPeriod(TokenKind::Note, symbol);
    EXPECT_GE(period, previous) << held << " ticks give " << symbol;
    previous = period;
  }
}

TEST_F(RecorderTest, StartAndStopWithoutPlaying) {
  const Ctl play = ctl("播放");
  record();
  EXPECT_EQ(st().recordingOn, 1);
  EXPECT_EQ(st().playMode, 0);
  EXPECT_TRUE(tk.disabled(play));
  EXPECT_EQ(tk.period(ctl("时钟3")), 100);
  EXPECT_EQ(tk.focusedWindow(), app->main);
  record();
  EXPECT_EQ(st().recordingOn, 0);
  EXPECT_TRUE(st().scoreText.empty());
  EXPECT_FALSE(tk.disabled(play));
  EXPECT_EQ(tk.period(ctl("时钟3")), 0);
}

TEST_F(RecorderTest, ThreeSeparateKeystrokes) {
  record();
  press(Q);
  ticks(2);
  release(Q);  // the first note is closed here with its held time...
  ticks(1);
  press(W);  // ...and once more here, counting on from its symbol "4": a filler
  ticks(4);
  release(W);
  ticks(2);
  press(E);  // W measured from press to press: 6 ticks
  ticks(3);
  release(E);
  record();  // E closed by the stop
  EXPECT_EQ(st().scoreText, "60@4 2 62@4. 64@4 ");
}

TEST_F(RecorderTest, AGapCountsOnFromTheSymbol) {
  record();
  press(Q);
  ticks(3);
  release(Q);
  ticks(2);
  press(W);
  EXPECT_EQ(st().scoreText, "60@4 4. 62@");
}

TEST_F(RecorderTest, LegatoClosesTheHeldNoteAtTheNextPress) {
  record();
  press(Q);
  ticks(4);
  press(W);  // Q still held
  ticks(1);
  release(Q);  // closes nothing
  ticks(1);
  release(W);  // the last release closes its note; the stop closes it once more
  record();
  EXPECT_EQ(st().scoreText, "60@2 62@4 2 ");
}

TEST_F(RecorderTest, ANoteTimedBeforeRecordingCountsFromTheStart) {
  tk.mousePress(key(64), 5, 100);  // not recording: only sets the timed note
  tk.mouseRelease(key(64), 5, 100);
  record();
  ticks(4);
  press(Q);
  ticks(1);
  release(Q);
  record();
  EXPECT_EQ(st().scoreText, "2 60@8 ");
}

TEST_F(RecorderTest, MouseClicksAreMeasuredFromTheirOwnPress) {
  record();
  for (int held : {3, 1, 7}) {
    tk.mousePress(key(60), 5, 100);
    ticks(held);
    tk.mouseRelease(key(60), 5, 100);
    ticks(2);  // the timer stops at the release: the gap does not count
  }
  record();
  EXPECT_EQ(st().scoreText, "60@4 60@8 60@4. 8 ");
}

// The score keeps the played notes: the transposition only moves the sound.
TEST_F(RecorderTest, TranspositionIsNotRecorded) {
  st().transpose = 12;
  record();
  press(Q);
  ticks(4);
  release(Q);
  tk.mousePress(key(62), 5, 100);
  ticks(1);
  tk.mouseRelease(key(62), 5, 100);
  EXPECT_EQ(st().scoreText, "60@2 62@8 ");
}

// The stop button ends a recording as unchecking 录音 does, so the take
// can be played and saved.
TEST_F(RecorderTest, StopButtonEndsARecordingAsUncheckingRecordDoes) {
  record();
  press(Q);
  ticks(2);
  tk.click(ctl("停止播放"));
  EXPECT_FALSE(tk.checked(ctl("录音")));
  EXPECT_EQ(st().recordingOn, 0);
  EXPECT_EQ(tk.period(ctl("时钟3")), 0);
  EXPECT_FALSE(tk.disabled(ctl("播放")));
  EXPECT_EQ(st().scoreText, "60@4 ");
  release(Q);
  press(W);  // no longer recorded
  release(W);
  EXPECT_EQ(st().scoreText, "60@4 ");

  log->clear();
  ASSERT_TRUE(tk.click(ctl("播放")));
  tk.advance(50);
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F"}));
}

TEST_F(RecorderTest, StopButtonWithoutARecordingLeavesPlayAsItIs) {
  tk.click(ctl("停止播放"));
  EXPECT_FALSE(tk.disabled(ctl("播放")));
  EXPECT_EQ(st().recordingOn, 0);
}

}  // namespace
}  // namespace vesko::testing
