#include <algorithm>
#include <filesystem>
#include <fstream>

#include "playback_fixture.h"
#include "playing/midi_input_playing.h"
#include "score/practice.h"
#include "smf_builder.h"
#include "support/test_midi_in.h"

namespace vesko::testing {
namespace {

constexpr int Q = 81, W = 87, E = 69;  // notes 60, 62, 64

class PracticeTest : public PlaybackFixture {
 protected:
  // Checks 跟弹 and plays a recording; the clock counts from here.
  void playAlong(const std::string& score) {
    t0 = tk.nowMs();
    tk.click(ctl(kPracticeButton));
    playRecording(score);
    collect();
  }
  // Moves the clock on to `ms` after the start, 1 ms at a time, writing
  // down when each message went out.
  void until(int ms) {
    while (now() < ms) {
      tk.advance(1);
      collect();
    }
  }
  // Something the learner does at `ms`.
  template <typename F>
  void at(int ms, F&& action) {
    until(ms);
    action();
    collect();
  }
  int now() const { return static_cast<int>(tk.nowMs() - t0); }
  void collect() {
    for (; seen < log->sent.size(); ++seen) timeline.push_back(std::to_string(now()) + " " + hexBytes(log->sent[seen]));
  }
  std::string picture(int note) { return tk.picture(key(note)); }
  // A MIDI keyboard's note: sounded as the receiving thread sounds it, then
  // handled on the window's thread.
  void midiIn(int note, int velocity) {
    midiSource.deliver({velocity > 0 ? MidiInEvent::Type::NoteOn : MidiInEvent::Type::NoteOff, note, velocity});
  }

  TestMidiIn midiSource;

  double t0 = 0;
  std::size_t seen = 0;
  Timeline timeline;
};

TEST_F(PracticeTest, WaitsForEachKeyAndTellsHowItWent) {
  start({}, 2, &midiSource);
  EXPECT_FALSE(tk.checked(ctl(kPracticeButton)));
  // The learner's notes sound transposed; the keys to press are the score's.
  st().transpose = 12;
  // A filler, a rest, a black key, a note without a key, a white key.
  playAlong("60@8 2. p@4 61@4 30@8 64@8 ");

  until(50);
  EXPECT_EQ(picture(60), kWhiteKeyAwaited);
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);
  EXPECT_EQ(tk.caption(ctl("乐谱")), " 1");
  until(1000);
  EXPECT_TRUE(timeline.empty());  // nothing sounds while the engine waits

  at(1000, [&] { tk.keyPress(app->main, W); });  // wrong
  EXPECT_EQ(picture(62), "key_white_lit");
  EXPECT_EQ(picture(60), kWhiteKeyAwaited);
  at(1010, [&] { tk.keyRelease(app->main, W); });
  EXPECT_EQ(picture(62), "key_white");
  EXPECT_EQ(picture(60), kWhiteKeyAwaited);
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);

  at(1100, [&] { tk.keyPress(app->main, Q); });  // right: on at the note's period
  EXPECT_EQ(picture(60), "key_white_lit");
  at(1150, [&] { tk.keyRelease(app->main, Q); });
  EXPECT_EQ(picture(60), "key_white");

  // The filler ticks at 1220, the rest at 1340; 61 is due at 1580. A press
  // before then is neither right nor wrong.
  at(1400, [&] { tk.keyPress(app->main, E); });
  at(1450, [&] { tk.keyRelease(app->main, E); });
  until(1579);
  EXPECT_EQ(picture(61), "key_black");
  until(1580);
  EXPECT_EQ(picture(61), kBlackKeyAwaited);

  at(1700, [&] { midiIn(61, 100); });
  EXPECT_EQ(picture(61), "key_black_lit");
  // 30 has no key: the engine plays it at 1940 and ends it at 2060, when 64 is due.
  at(2000, [&] { midiIn(61, 0); });
  until(2060);
  EXPECT_EQ(picture(64), kWhiteKeyAwaited);
  EXPECT_EQ(tk.caption(ctl("乐谱")), " 1#1#4 3");

  at(2100, [&] { tk.mousePress(key(64), 5, 100); });
  EXPECT_EQ(picture(64), "key_white");
  EXPECT_EQ(tk.shownPicture(key(64)), "key_white_lit");
  at(2150, [&] { tk.mouseRelease(key(64), 5, 100); });
  EXPECT_TRUE(tk.messageBoxes().empty());

  until(2700);  // 64's period, then the tail's rest
  EXPECT_EQ(timeline, (Timeline{"1000 90 4A 7F", "1010 80 4A 00", "1100 80 4A 00", "1100 90 48 7F", "1150 80 48 00",
                                "1400 80 48 00", "1400 90 4C 7F", "1450 80 4C 00", "1700 90 49 64", "1940 90 1E 7F",
                                "2000 80 49 00", "2060 80 1E 00", "2100 90 4C 7F", "2150 80 4C 00"}));
  EXPECT_FALSE(tk.checked(ctl("播放")));
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, "跟弹结束：弹对 3 个音，错键 1 次，用时 2.7 秒。");
  EXPECT_EQ(tk.messageBoxes()[0].flags, kMbInformation);
  EXPECT_EQ(tk.messageBoxes()[0].caption, "信息：");
  EXPECT_TRUE(tk.checked(ctl(kPracticeButton)));
}

TEST_F(PracticeTest, StopEndsItWithoutAWord) {
  start();
  playAlong("60@4 62@4 ");
  at(100, [&] { tk.keyPress(app->main, W); });
  at(150, [&] { tk.click(ctl("停止播放")); });
  EXPECT_EQ(picture(60), "key_white");
  EXPECT_EQ(st().playPos, 0);
  // The key it waited for now only sounds.
  at(200, [&] { tk.keyPress(app->main, Q); });
  at(250, [&] { tk.keyRelease(app->main, Q); });
  until(3000);
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);
  EXPECT_EQ(picture(60), "key_white");
  EXPECT_TRUE(tk.messageBoxes().empty());
}

TEST_F(PracticeTest, PausedWhileWaitingItWaitsForTheSameNoteAgain) {
  start();
  playAlong("60@4 62@4 ");
  at(100, [&] { tk.click(ctl("播放")); });  // pause
  EXPECT_EQ(picture(60), "key_white");
  at(200, [&] { tk.click(ctl("播放")); });
  until(250);
  EXPECT_EQ(picture(60), kWhiteKeyAwaited);
  at(300, [&] { tk.keyPress(app->main, Q); });
  until(540);
  EXPECT_EQ(picture(62), kWhiteKeyAwaited);
  at(600, [&] { tk.keyPress(app->main, W); });
  until(1320);  // 62's period and the tail's rest
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  // The time counts from the first start.
  EXPECT_EQ(tk.messageBoxes()[0].text, "跟弹结束：弹对 2 个音，错键 0 次，用时 1.3 秒。");
  // The last note, held past the ticks and the end, ends at its release
  // and not before.
  at(1400, [&] { tk.keyRelease(app->main, W); });
  EXPECT_EQ(std::count_if(timeline.begin(), timeline.end(),
                          [](const std::string& m) { return m.find("80 3E") != std::string::npos; }),
            1);
  EXPECT_EQ(timeline.back(), "1400 80 3E 00");
}

TEST(PracticeResultTest, TellsMinutesAndTenths) {
  EXPECT_EQ(practiceResultText(0, 0, 0), "跟弹结束：弹对 0 个音，错键 0 次，用时 0.0 秒。");
  EXPECT_EQ(practiceResultText(42, 7, 125049), "跟弹结束：弹对 42 个音，错键 7 次，用时 2 分 5.0 秒。");
}

namespace fs = std::filesystem;

class PracticeMidiFileTest : public PracticeTest {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("practice_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void playFileAlong(const std::string& bytes) {
    path = (dir / "song.mid").string();
    std::ofstream(path, std::ios::binary) << bytes;
    st().playMode = 1;
    tk.setFileName(ctl("通用对话框1"), path);
    tk.click(ctl(kPracticeButton));
    tk.click(ctl("播放"));
  }

  fs::path dir;
  std::string path;
};

TEST_F(PracticeMidiFileTest, AnyMidiFileGivesItsMelody) {
  using namespace smf;
  start();
  playFileAlong(file(1, 96,
                     {track({tempo(0, 240000), on(0, 0, 72), off(96, 0, 72), on(0, 0, 74), off(96, 0, 74)}),
                      track({on(0, 1, 48), off(192, 1, 48)})}));
  EXPECT_TRUE(tk.messageBoxes().empty());
  EXPECT_TRUE(media.calls.empty());
  EXPECT_EQ(st().importedScore, "72@4 74@4 p@2");
  tk.advance(50);
  EXPECT_EQ(picture(72), kWhiteKeyAwaited);
  EXPECT_TRUE(sent().empty());
  // Nothing is written beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PracticeMidiFileTest, FileWithoutAMelodyIsRefused) {
  struct Case {
    std::string bytes;
    const char* message;
    int flags;
  };
  const Case cases[] = {
      {smf::file(0, 96, {smf::track({smf::on(0, 9, 38), smf::off(96, 9, 38)})}), "这首MIDI音乐里没有可以跟弹的旋律！",
       kMbWarning},
      {"这不是MIDI文件，只是改了名字的文本。", "无法读取MIDI文件！", kMbError},
  };
  start();
  for (const Case& c : cases) {
    playFileAlong(c.bytes);
    tk.click(ctl(kPracticeButton));  // back to unchecked for the next case
    ASSERT_FALSE(tk.messageBoxes().empty());
    EXPECT_EQ(tk.messageBoxes().back().text, c.message);
    EXPECT_EQ(tk.messageBoxes().back().flags, c.flags);
    EXPECT_FALSE(tk.checked(ctl("播放")));
  }
  EXPECT_EQ(tk.messageBoxes().size(), 2u);
  EXPECT_TRUE(media.calls.empty());
}

}  // namespace
}  // namespace vesko::testing
