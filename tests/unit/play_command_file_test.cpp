/*
 * Drives the 播放 command on real files in a per-test temporary folder. playFile sets the play mode,
 * puts a path in 通用对话框1 and clicks 播放; the test then reads the messages, the sent MIDI bytes, the
 * timers and the media player fake. Mode 2 plays a score text file with its instrument. Mode 1
 * imports a one-track MIDI file in the program's own layout and plays it on the keys, and hands
 * any other MIDI file to the media player once the user agrees. Files that are missing, malformed,
 * special or oversized are refused with the mode's message before anything plays.
 */
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "files/midi_writer.h"
#include "files/score_file.h"
#include "platform/file_io.h"
#include "playback_fixture.h"
#include "test_names.h"

namespace vesko::testing {
namespace {

namespace fs = std::filesystem;

class PlayCommandFileTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so each test starts in an empty folder of its
    // own.
    dir = fs::path(::testing::TempDir()) /
          ("play_command_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void playFile(int mode, const std::string& path) {
    st().playMode = mode;
    tk.setFileName(ctl("通用对话框1"), path);
    tk.click(ctl("播放"));
  }

  fs::path dir;
};

TEST_F(PlayCommandFileTest, ScoreTextFilePlaysWithItsInstrument) {
  start();
  playFile(2, write("song.txt", scoreFileBytes(12, "60@4 62@8 p@2")));
  // Instrument 12 from the file is sent at once as program 11 (0B), before any note.
  EXPECT_EQ(sent(), (std::vector<std::string>{"C0 0B"}));
  EXPECT_TRUE(tk.checked(ctl("音波")));
  const Timeline t = runToEnd();
  // The first four times match the schedule of the same text. The repeated note-off at 890 ms, the
  // end of the p@2 tail, is one of the engine's extra offs for a note already over; after it, 播放
  // is unchecked.
  EXPECT_EQ(t, (Timeline{"50 90 3C 7F", "290 80 3C 00", "290 90 3E 7F", "410 80 3E 00", "890 80 3E 00"}));
  EXPECT_FALSE(tk.checked(ctl("播放")));
}

TEST_F(PlayCommandFileTest, ScoreTextFileCutShortPlaysWhatItHas) {
  start();
  // A file holding only its first line still starts. The instrument is 4, no note is sent, and 播放
  // clears within 50 ms without a message.
  playFile(2, write("short.txt", "vmid\r\n"));
  EXPECT_EQ(midi->getInstrument(), 4);
  EXPECT_TRUE(tk.checked(ctl("播放")));
  tk.advance(50);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(tk.messageBoxes().empty());
}

struct RefusedCase {
  const char* name;
  int mode;
  const char* file;   // "" for no file chosen; written when bytes is set
  const char* bytes;  // nullptr: no such file
  std::size_t size;
  const char* message;
  int flags;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { printAsName(c.name, os); }

class PlayCommandRefusedTest : public PlayCommandFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PlayCommandRefusedTest, ShowsWhyAndUnchecksPlay) {
  const RefusedCase& c = GetParam();
  start();
  std::string path;
  // With no name, no path is set. With a name but no bytes, the path points at a file that does
  // not exist.
  if (*c.file) path = c.bytes ? write(c.file, std::string(c.bytes, c.size)) : (dir / c.file).string();
  playFile(c.mode, path);
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, c.message);
  EXPECT_EQ(tk.messageBoxes()[0].flags, c.flags);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  // A refusal leaves 时钟2 stopped and the media player untouched, and nothing is sent even a second
  // later.
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);
  EXPECT_TRUE(media.calls.empty());
  tk.advance(1000);
  EXPECT_TRUE(sent().empty());
}

// The header check is case-sensitive, so VMID is refused. A size is given because the MIDI bytes
// hold NULs: 21 is the 14-byte header chunk plus "MTrk" and three of the four length bytes.
INSTANTIATE_TEST_SUITE_P(
    PlayCommandFiles, PlayCommandRefusedTest,
    ::testing::Values(RefusedCase{"no score file chosen", 2, "", nullptr, 0, "没有要播放的曲目！", 48},
                      RefusedCase{"not a score text file", 2, "wrong.txt", "VMID\r\n4\r\n60@4", 13,
                                  "不是VeskoMIDI音乐文本文件！", 16},
                      RefusedCase{"missing score text file", 2, "gone.txt", nullptr, 0, "不是VeskoMIDI音乐文本文件！", 16},
                      RefusedCase{"missing MIDI file", 1, "gone.mid", nullptr, 0, "无法读取MIDI文件！", 16},
                      RefusedCase{"no MIDI file chosen", 1, "", nullptr, 0, "无法读取MIDI文件！", 16},
                      // A track count but no complete track length.
                      RefusedCase{"MIDI file without a track length", 1, "short.mid",
                                  "MThd\0\0\0\6\0\1\0\1\0\x30MTrk\0\0\0", 21, "无法读取MIDI文件！", 16}));

// Files that are not regular files, or far too large, are refused at once
// with the format's own message: nothing waits for a writer or reads
// without end on the window's thread.
struct SpecialCase {
  const char* name;
  int mode;
  const char* file;
  enum Kind { Fifo, Device, Oversized, Folder } kind;
};
void PrintTo(const SpecialCase& c, std::ostream* os) { printAsName(c.name, os); }

class PlayCommandSpecialFileTest : public PlayCommandFileTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(PlayCommandSpecialFileTest, IsRefusedAtOnce) {
  const SpecialCase& c = GetParam();
  start();
  const fs::path path = dir / c.file;
  switch (c.kind) {
    case SpecialCase::Fifo:
      // Reading this FIFO would block until a writer appeared, so the test passes only if the file
      // is refused without waiting.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case SpecialCase::Device:  // endless zeros
      fs::create_symlink("/dev/zero", path);
      break;
    case SpecialCase::Oversized: {
      // A valid start, then a hole: one byte over the bound, without the disk.
      write(c.file, c.mode == 2 ? scoreFileBytes(4, "60@4") : midiFileBytes("60@4 "));
      // The bytes before the hole are valid, so only the size can cause the refusal.
      fs::resize_file(path, kReadLimit + 1);
      break;
    }
    case SpecialCase::Folder:
      fs::create_directory(path);
      break;
  }
  playFile(c.mode, path.string());
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, c.mode == 2 ? "不是VeskoMIDI音乐文本文件！" : "无法读取MIDI文件！");
  EXPECT_EQ(tk.messageBoxes()[0].flags, 16);
  EXPECT_FALSE(tk.checked(ctl("播放")));
  EXPECT_TRUE(media.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PlayCommandFiles, PlayCommandSpecialFileTest,
    ::testing::Values(SpecialCase{"FIFO named as a score", 2, "fifo.txt", SpecialCase::Fifo},
                      SpecialCase{"FIFO named as MIDI", 1, "fifo.mid", SpecialCase::Fifo},
                      SpecialCase{"device named as a score", 2, "zero.txt", SpecialCase::Device},
                      SpecialCase{"device named as MIDI", 1, "zero.mid", SpecialCase::Device},
                      SpecialCase{"oversized score", 2, "huge.txt", SpecialCase::Oversized},
                      SpecialCase{"oversized MIDI", 1, "huge.mid", SpecialCase::Oversized},
                      SpecialCase{"folder named as a score", 2, "folder.txt", SpecialCase::Folder},
                      SpecialCase{"folder named as MIDI", 1, "folder.mid", SpecialCase::Folder}));

TEST_F(PlayCommandFileTest, OneTrackMidiFileIsImportedAndPlayedWithTheKeys) {
  start();
  // The import appends the p@2 tail to the score and writes it, with instrument 4, to song.mid.txt
  // beside the file.
  const std::string path = write("song.mid", midiFileBytes("60@4 62@8 "));
  playFile(1, path);
  EXPECT_EQ(st().importedScore, "60@4 62@8 p@2");
  EXPECT_EQ(readScoreFile(path + ".txt").score, "60@4 62@8 p@2");
  tk.advance(290);
  EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F", "80 3C 00", "90 3E 7F"}));
  // At 290 ms the first note has ended and 62 has started, so its white key shows lit.
  EXPECT_EQ(tk.picture(key(62)), "key_white_lit");
  EXPECT_TRUE(media.calls.empty());
}

// The import works in memory: the names beside the file that the user's own
// files may bear are never written over or removed, and a folder that
// cannot be written still plays the file.
TEST_F(PlayCommandFileTest, ImportLeavesTheUsersFilesBesideItAlone) {
  struct Case {
    const char* what;
    bool ownTxt;
    bool ownBak;
    bool readOnlyFolder;
  };
  for (const Case& c : {Case{"nothing beside it", false, false, false}, Case{"the user's .txt and .bak", true, true, false},
                        Case{"read-only folder", false, false, true}}) {
    SCOPED_TRACE(c.what);
    start();
    const fs::path folder = dir / c.what;
    fs::create_directories(folder);
    const std::string path = (folder / "song.mid").string();
    std::ofstream(path, std::ios::binary) << midiFileBytes("60@4 62@8 ");
    if (c.ownTxt) std::ofstream(path + ".txt", std::ios::binary) << "my notes";
    if (c.ownBak) std::ofstream(path + ".bak", std::ios::binary) << "my backup";
    // Owner read and exec without write keep the folder listable, but creating song.mid.txt fails
    // for anyone but root.
    if (c.readOnlyFolder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    playFile(1, path);
    // Write permission is restored before the checks so that TearDown can remove the folder.
    if (c.readOnlyFolder) fs::permissions(folder, fs::perms::owner_all);

    EXPECT_EQ(st().importedScore, "60@4 62@8 p@2");
    EXPECT_TRUE(tk.messageBoxes().empty());
    tk.advance(50);
    EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F"}));
    // A .txt the user already had keeps its content. Otherwise the import writes the score text
    // beside the file, unless the folder is read-only for a non-root user.
    EXPECT_EQ(readWholeFile(path + ".txt").value_or("<none>"),
              c.ownTxt ? "my notes"
              : c.readOnlyFolder && ::geteuid() != 0 ? "<none>"  // root writes anyway
                                                     : scoreFileBytes(4, "60@4 62@8 p@2"));
    EXPECT_EQ(readWholeFile(path + ".bak").value_or("<none>"), c.ownBak ? "my backup" : "<none>");
    tk.click(ctl("停止播放"));
  }
}

TEST_F(PlayCommandFileTest, OtherMidiFilesGoToTheMediaPlayerWhenTheUserAgrees) {
  start();
  std::string bytes = midiFileBytes("60@4 ");
  // Byte 11 is the low byte of the header's track count, so the file now claims two tracks.
  bytes[11] = 2;  // two tracks
  const std::string path = write("band.mid", bytes);

  tk.answerMessageBox(kMbCancel);
  playFile(1, path);
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, "本MIDI音乐暂不支持模拟按键效果，您确定继续播放吗？");
  EXPECT_EQ(tk.messageBoxes()[0].flags, 65);
  EXPECT_TRUE(tk.checked(ctl("播放")));
  EXPECT_TRUE(tk.checked(ctl("音波")));
  EXPECT_TRUE(media.calls.empty());
  EXPECT_TRUE(midi->isDeviceOpen());

  tk.click(ctl("播放"));  // unchecked: nothing was playing
  tk.answerMessageBox(kMbOk);
  tk.click(ctl("播放"));
  EXPECT_EQ(media.calls, (std::vector<std::string>{"open " + path, "play -1"}));
  // Handing the file to the media player closes the MIDI device and starts 时钟1 and 时钟5, while 时钟2
  // stays stopped.
  EXPECT_FALSE(midi->isDeviceOpen());
  EXPECT_EQ(st().mediaPlaying, 1);
  EXPECT_EQ(tk.period(ctl("时钟1")), 350);
  EXPECT_EQ(tk.period(ctl("时钟5")), 50);
  EXPECT_EQ(tk.period(ctl("时钟2")), 0);
}

// One track, but not the layout this program writes: a format-0 file with a
// tempo event and running status, as most MIDI files from elsewhere are.
// Imported, it would play wrong notes; it goes the way of other track counts.
TEST_F(PlayCommandFileTest, OneTrackFilesFromElsewhereGoToTheMediaPlayer) {
  start();
  // The track holds a tempo event, note events using running status and the end-of-track event: 24
  // bytes, so its length fits in the last length byte. The header says format 0, one track,
  // division 0x60.
  const std::string track = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) +  // tempo
                            std::string("\x00\x90\x3C\x40\x30\x3C\x00\x00\x40\x40\x30\x40\x00", 13) +
                            std::string("\x00\xFF\x2F\x00", 4);
  const std::string bytes = std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0", 21) +
                            static_cast<char>(track.size()) + track;
  const std::string path = write("elsewhere.mid", bytes);
  tk.answerMessageBox(kMbOk);
  playFile(1, path);
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].flags, 65);
  EXPECT_EQ(media.calls, (std::vector<std::string>{"open " + path, "play -1"}));
  EXPECT_EQ(st().mediaPlaying, 1);
  EXPECT_TRUE(st().importedScore.empty());
  EXPECT_FALSE(fs::exists(path + ".txt"));  // nothing written beside the user's file
  EXPECT_FALSE(fs::exists(path + ".bak"));
  tk.advance(1000);
  EXPECT_TRUE(sent().empty());
}

// A file the media player cannot open or start is not shown as playing.
TEST_F(PlayCommandFileTest, AFileTheMediaPlayerCannotPlayIsReportedAndTheKeysStillSound) {
  struct Case { bool opens; bool plays; };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.opens ? "cannot start" : "cannot open");
    start();
    // Item 16 of the list is instrument 17, which the keyboard must still use after the failure.
    tk.setCurrentItem(ctl("乐器名组合框"), 16);
    // Two tracks by its header, text after it.
    static const char kJunk[] = "MThd\0\0\0\6\0\1\0\2 this is text, not MIDI";
    // sizeof minus one drops the array's terminating NUL while keeping the NULs inside the header.
    const std::string path = write("junk.mid", std::string(kJunk, sizeof kJunk - 1));
    media.calls.clear();
    media.opens = c.opens;
    media.plays = c.plays;
    // shown counts the boxes from earlier rounds, since each round starts the program again within
    // the same test.
    const std::size_t shown = tk.messageBoxes().size();
    tk.answerMessageBox(kMbOk);
    playFile(1, path);
    ASSERT_EQ(tk.messageBoxes().size(), shown + 2);
    EXPECT_EQ(tk.messageBoxes()[shown].flags, 65);
    EXPECT_EQ(tk.messageBoxes()[shown + 1].text, "无法读取MIDI文件！");
    EXPECT_EQ(tk.messageBoxes()[shown + 1].flags, 16);
    EXPECT_FALSE(tk.checked(ctl("播放")));
    EXPECT_EQ(st().mediaPlaying, 0);
    EXPECT_EQ(tk.period(ctl("时钟1")), 0);
    EXPECT_EQ(tk.period(ctl("时钟5")), 0);
    EXPECT_EQ(media.calls.back(), "close");
    tk.advance(2000);
    EXPECT_TRUE(tk.visible(ctl("图形按钮1")));
    // The keyboard plays at once, with the instrument the list shows.
    EXPECT_TRUE(midi->isDeviceOpen());
    EXPECT_EQ(midi->getInstrument(), 17);
    log->clear();
    // Key 81 sends note 60 at velocity 7F, which shows the device was reopened after the player
    // failed.
    tk.keyPress(app->main, 81);
    EXPECT_EQ(sent(), (std::vector<std::string>{"90 3C 7F"}));
    tk.keyRelease(app->main, 81);
    tk.destroyWindow(app->main);
  }
}

}  // namespace
}  // namespace vesko::testing
