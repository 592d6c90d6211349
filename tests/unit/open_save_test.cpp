/*
 * Drives the save and open commands through the toolkit fake. Answers to file dialogs and message
 * boxes are queued before a click; the test then reads back the dialogs shown, the message boxes,
 * the files in a per-process temporary folder and the program state. The cases cover: the
 * nothing-to-save message; the question asked before an unsaved recording is dropped; how the last
 * extension picks text, MIDI or audio output; failed saves that keep old files; how 打开 only
 * records the choice and sets the play mode; and rendering through a fake exporter with progress
 * and cancel.
 */
#include <filesystem>

#include "app_fixture.h"
#include "files/open_save.h"
#include "platform/file_io.h"
#include "platform/headless/fake_audio_export.h"
#include "score/note_schedule.h"
#include "score/score_text.h"

namespace vesko::testing {
namespace {

namespace fs = std::filesystem;

class OpenSaveTest : public ProgramTest {
 protected:
  fs::path dir;
  void SetUp() override {
    // The folder is named by process id and emptied before use, so leftovers from an earlier run
    // cannot satisfy is_empty or the byte checks.
    dir = fs::temp_directory_path() / ("vesko-open-save-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    start();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::string bytesOf(const std::string& p) const { return readWholeFile(p).value_or("<none>"); }
};

TEST_F(OpenSaveTest, SaveWithNothingRecordedSaysSo) {
  tk.answerFileDialog(path("a.txt"));
  ASSERT_TRUE(tk.click(ctl("保存")));
  EXPECT_TRUE(tk.fileDialogs().empty());
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, kNothingToSaveText);
  EXPECT_EQ(tk.messageBoxes()[0].flags, kMbInformation);
  EXPECT_TRUE(fs::is_empty(dir));
}

// A recording not saved since it was made is not thrown away without a word:
// ✕ and 打开 ask first, and each answer does what it says.
struct UnsavedCase {
  const char* what;
  const char* button;
  int answer;
  std::vector<std::optional<std::string>> dialogs;  // the save dialog's answer, then the open dialog's
  bool goesOn;  // the program ends, or the open dialog shows
  bool saved;
};
void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.what; }

class UnsavedRecordingTest : public OpenSaveTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedRecordingTest, IsOfferedForSavingFirst) {
  const UnsavedCase& c = GetParam();
  // A recording is made by pressing key 81 for 300 ms between two clicks of 录音. This leaves a
  // non-empty scoreText that has never been saved.
  ASSERT_TRUE(tk.click(ctl("录音")));
  tk.keyPress(app->main, 81);
  tk.advance(300);
  tk.keyRelease(app->main, 81);
  ASSERT_TRUE(tk.click(ctl("录音")));
  const std::string recording = st().scoreText;
  tk.answerMessageBox(c.answer);
  // Named answers become paths in the test folder, while kCancelled stays nullopt and stands for a
  // cancelled dialog.
  for (const auto& d : c.dialogs) tk.answerFileDialog(d ? std::optional(path(d->c_str())) : d);
  ASSERT_TRUE(tk.click(ctl(c.button)));

  ASSERT_FALSE(tk.messageBoxes().empty());
  EXPECT_EQ(tk.messageBoxes()[0].text, kAskSaveText);
  EXPECT_EQ(tk.messageBoxes()[0].flags, kMbSaveQuestion);
  EXPECT_EQ(tk.messageBoxes()[0].caption, "信息：");
  EXPECT_EQ(tk.fileDialogs().size(), c.dialogs.size());
  // The saved file is "vmid", then the instrument 4 the program starts with, then the recording
  // without its trailing space, each part ended by CRLF except the last.
  EXPECT_EQ(bytesOf(path("take.txt")), c.saved ? "vmid\r\n4\r\n" + trimEnd(recording) : "<none>");
  if (std::string(c.button) == "退出") {
    EXPECT_EQ(tk.ended(), c.goesOn);
  } else {
    // Staying keeps everything as it was; going on opens as ever.
    EXPECT_EQ(st().scoreText, c.goesOn ? "" : recording);
    EXPECT_EQ(st().playMode, c.goesOn ? 1 : 0);
  }
}

const std::optional<std::string> kCancelled;
// Only a completed save or 不保存 lets the program go on. A cancelled dialog, a save into the folder
// gone (which does not exist) or 取消 keeps both the program and the recording. Going on with 打开
// shows the open dialog, whose /m/song.mid answer sets play mode 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedRecordingTest,
    ::testing::Values(UnsavedCase{"exit, 保存", "退出", kMbOk, {"take.txt"}, true, true},
                      UnsavedCase{"exit, 保存 cancelled in the dialog", "退出", kMbOk, {kCancelled}, false, false},
                      UnsavedCase{"exit, 保存 failing", "退出", kMbOk, {"gone/take.txt"}, false, false},
                      UnsavedCase{"exit, 不保存", "退出", kMbDiscard, {}, true, false},
                      UnsavedCase{"exit, 取消", "退出", kMbCancel, {}, false, false},
                      UnsavedCase{"open, 保存", "打开", kMbOk, {"take.txt", "/m/song.mid"}, true, true},
                      UnsavedCase{"open, 保存 cancelled in the dialog", "打开", kMbOk, {kCancelled}, false, false},
                      UnsavedCase{"open, 不保存", "打开", kMbDiscard, {"/m/song.mid"}, true, false},
                      UnsavedCase{"open, 取消", "打开", kMbCancel, {}, false, false}));

TEST_F(OpenSaveTest, ASavedRecordingIsDroppedWithoutAQuestion) {
  st().scoreText = "60@4 ";
  tk.answerFileDialog(path("a.txt"));
  tk.click(ctl("保存"));
  tk.answerFileDialog("/m/song.mid");
  // After the save, the recording equals savedScore, so 打开 drops it without asking.
  tk.click(ctl("打开"));
  ASSERT_EQ(tk.messageBoxes().size(), 1u);  // 保存文件成功 only
  EXPECT_TRUE(st().scoreText.empty());
  // Recording on after a save makes it unsaved again.
  st().scoreText = "60@4 ";
  // Setting savedScore by hand and then appending makes scoreText differ from it, which is what
  // makes the recording unsaved. Cancelling the question keeps the program running; an empty
  // scoreText lets 退出 end it.
  st().savedScore = "60@4 ";
  st().scoreText += "62@8 ";
  tk.answerMessageBox(kMbCancel);
  tk.click(ctl("退出"));
  EXPECT_FALSE(tk.ended());
  EXPECT_EQ(tk.messageBoxes().back().text, kAskSaveText);
  st().scoreText.clear();
  tk.click(ctl("退出"));
  EXPECT_TRUE(tk.ended());
}

TEST_F(OpenSaveTest, TheExtensionChoosesTheFormat) {
  struct Case { const char* name; bool midi; };
  // Only the last extension counts, in any case. .mid and .midi write MIDI, while f.mid.txt and
  // g.midx write text.
  const Case cases[] = {{"a.mid", true},     {"b.MID", true},   {"c.midi", true}, {"d.Midi", true},
                        {"e.txt", false},    {"f.mid.txt", false}, {"g.midx", false}, {"tune", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st().scoreText = "60@4 62@8 ";
    tk.answerFileDialog(path(c.name));
    ASSERT_TRUE(tk.click(ctl("保存")));
    const std::string bytes = bytesOf(path(c.name));
    if (c.midi) {
      EXPECT_EQ(bytes.substr(0, 4), "MThd");
      EXPECT_EQ(bytes.size(), 39u);  // the recording's p@2 tail writes nothing
    } else {
      EXPECT_EQ(bytes, "vmid\r\n4\r\n60@4 62@8");  // the start-up instrument
    }
    ASSERT_FALSE(tk.messageBoxes().empty());
    EXPECT_EQ(tk.messageBoxes().back().text, kSavedText);
    EXPECT_EQ(tk.messageBoxes().back().flags, kMbInformation);
    // Saving leaves scoreText as it was, trailing space included; only the file's text is trimmed.
    EXPECT_EQ(st().scoreText, "60@4 62@8 ");
    EXPECT_EQ(tk.fileDialogs().back().mode, FileDialogMode::Save);
  }
  EXPECT_EQ(st().playMode, 2);  // saving leaves the play mode alone
}

TEST_F(OpenSaveTest, TheInstrumentLineHoldsItsLowEightBits) {
  midi->setInstrument(300);  // out of range: stored, nothing sent
  st().scoreText = "60@4 ";
  tk.answerFileDialog(path("x.txt"));
  tk.click(ctl("保存"));
  // 300 is stored as is, but the file holds its low eight bits: 300 - 256 = 44.
  EXPECT_EQ(bytesOf(path("x.txt")), "vmid\r\n44\r\n60@4");
}

TEST_F(OpenSaveTest, CancelledSaveWritesNothingAndSaysNothing) {
  st().scoreText = "60@4 ";
  tk.answerFileDialog(std::nullopt);
  tk.click(ctl("保存"));
  EXPECT_TRUE(tk.messageBoxes().empty());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(OpenSaveTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  const std::string old = path("keep.txt");
  ASSERT_TRUE(replaceFileContent(old, "old content"));
  st().scoreText = "60@4 ";
  // Both targets sit in a folder gone that was never made, so the text writer and the MIDI writer
  // each fail and show the error box.
  for (const std::string& target : {path("gone/x.txt"), path("gone/x.mid")}) {
    tk.answerFileDialog(target);
    tk.click(ctl("保存"));
    ASSERT_FALSE(tk.messageBoxes().empty());
    EXPECT_EQ(tk.messageBoxes().back().text, kSaveFailedText) << target;
    EXPECT_EQ(tk.messageBoxes().back().flags, kMbError);
  }
  // Saving over a folder fails too; the folder and the old file stay.
  tk.answerFileDialog(dir.string());
  tk.click(ctl("保存"));
  EXPECT_EQ(tk.messageBoxes().back().text, kSaveFailedText);
  EXPECT_EQ(bytesOf(old), "old content");
}

TEST_F(OpenSaveTest, OpenOnlyChoosesAndSetsThePlayMode) {
  struct Case { std::optional<std::string> answer; int playMode; bool dropsRecording; };
  // Only a chosen file drops the recording. The mode is 1 for .MID or .midi and 2 otherwise.
  // /music/a.b/tune shows that a dot in a folder name is not an extension.
  const Case cases[] = {
      {std::nullopt, 2, false},          // cancelled before anything was chosen
      {"/music/song.MID", 1, true},      {"/music/song.midi", 1, true},
      {"/music/notes.txt", 2, true},     {std::nullopt, 2, false},  // cancelled: mode from the kept name
      {"/music/a.b/tune", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancel"));
    st().scoreText = "60@4 ";
    st().savedScore = st().scoreText;  // saved: nothing to ask
    st().playMode = 0;
    tk.answerFileDialog(c.answer);
    tk.click(ctl("打开"));
    EXPECT_EQ(st().playMode, c.playMode);
    EXPECT_EQ(st().scoreText.empty(), c.dropsRecording);
    EXPECT_EQ(tk.fileDialogs().back().mode, FileDialogMode::Open);
  }
  EXPECT_TRUE(sent().empty());  // nothing is read, played or stopped
}

TEST_F(OpenSaveTest, OpenCancelledAfterAMidiChoiceKeepsMode1) {
  tk.answerFileDialog("/m/x.mid");
  tk.click(ctl("打开"));
  tk.answerFileDialog(std::nullopt);
  tk.click(ctl("打开"));
  EXPECT_EQ(st().playMode, 1);
  EXPECT_EQ(tk.fileName(ctl("通用对话框1")), "/m/x.mid");
}

// The entries the dialogs list, in order, the first one chosen: what each
// command can read or write, from the table the extension rules use.
TEST_F(OpenSaveTest, TheDialogsListWhatEachCommandTakes) {
  tk.answerFileDialog(std::nullopt);
  tk.click(ctl("打开"));
  st().scoreText = "60@4 ";
  tk.answerFileDialog(std::nullopt);
  tk.click(ctl("保存"));
  ASSERT_EQ(tk.fileDialogs().size(), 2u);
  // The open list holds the text entry and an unnamed mid entry. The save list starts with the
  // same two, then adds the audio, MIDI, PDF and image entries.
  const std::vector<FileFilter> open = {{"MIDI文本文件", "txt"}, {"", "mid"}};
  std::vector<FileFilter> save = open;
  save.insert(save.end(), {{"WAV 音频", "wav"}, {"FLAC 音频", "flac"}, {"Ogg Vorbis 音频", "ogg"},
                           {"通用MIDI文件", "mid"}, {"简谱 PDF", "pdf"}, {"简谱图片", "png"}});
  EXPECT_EQ(tk.fileDialogs()[0].filters, open);
  EXPECT_EQ(tk.fileDialogs()[1].filters, save);
}

class SaveAudioTest : public OpenSaveTest {
 protected:
  FakeAudioExport exporter;
  void SetUp() override {
    OpenSaveTest::SetUp();
    app->audioExport = &exporter;
    st().scoreText = "60@4 62@8 ";
  }
  void save(const std::string& name) {
    tk.answerFileDialog(path(name.c_str()));
    ASSERT_TRUE(tk.click(ctl("保存")));
  }
};

TEST_F(SaveAudioTest, SoundExtensionsInAnyCaseRenderTheRecordingAsPlayed) {
  struct Case { const char* name; AudioFormat format; };
  const Case cases[] = {{"a.wav", AudioFormat::Wav}, {"b.WAV", AudioFormat::Wav},
                        {"c.flac", AudioFormat::Flac}, {"d.Flac", AudioFormat::Flac},
                        {"e.ogg", AudioFormat::OggVorbis}, {"f.mid.OGG", AudioFormat::OggVorbis}};
  midi->setInstrument(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save(c.name);
    ASSERT_FALSE(exporter.started.empty());
    // Each render gets the chosen path, the format from the last extension in any case, the
    // current instrument 20, and the schedule scheduleScore builds with the p@2 tail, which ends
    // at 890 ms.
    const auto& job = exporter.started.back();
    EXPECT_EQ(job.path, path(c.name));
    EXPECT_EQ(job.format, c.format);
    EXPECT_EQ(job.instrument, 20);
    EXPECT_EQ(job.schedule.events, scheduleScore("60@4 62@8 p@2").events);
    EXPECT_EQ(job.schedule.endMs, 890);
    EXPECT_EQ(tk.messageBoxes().back().text, kSavedText);
    EXPECT_EQ(tk.messageBoxes().back().flags, kMbInformation);
  }
  EXPECT_EQ(exporter.started.size(), std::size(cases));
  EXPECT_TRUE(tk.progressDialogs().empty());  // each finished at once
  // Other names keep their meaning.
  for (const char* name : {"g.wave", "h.txt", "i.mid", "j.og"}) save(name);
  EXPECT_EQ(exporter.started.size(), std::size(cases));
  EXPECT_EQ(bytesOf(path("h.txt")).substr(0, 4), "vmid");
  EXPECT_EQ(bytesOf(path("i.mid")).substr(0, 4), "MThd");
}

TEST_F(SaveAudioTest, AFailedRenderSaysSo) {
  exporter.succeeds = false;
  save("a.wav");
  EXPECT_EQ(tk.messageBoxes().back().text, kSaveFailedText);
  EXPECT_EQ(tk.messageBoxes().back().flags, kMbError);
  // With no exporter the save fails the same way, adding one more error box, for two in all.
  app->audioExport = nullptr;  // a program without the means to render
  save("b.flac");
  EXPECT_EQ(tk.messageBoxes().size(), 2u);
  EXPECT_EQ(tk.messageBoxes().back().text, kSaveFailedText);
}

TEST_F(SaveAudioTest, ALongRenderShowsProgressAndCanBeCancelled) {
  // Polled once per millisecond of the clock: done at the 500th poll is
  // half a second, still busy then is longer.
  exporter.busyPolls = 500;
  save("quick.wav");
  EXPECT_TRUE(tk.progressDialogs().empty());
  // One poll over 500 runs past half a second, so a progress dialog appears, and the save still
  // succeeds.
  exporter.busyPolls = 501;
  save("slow.wav");
  ASSERT_EQ(tk.progressDialogs().size(), 1u);
  EXPECT_EQ(tk.progressDialogs().front(), kSavingAudioText);
  EXPECT_EQ(tk.messageBoxes().back().text, kSavedText);

  // With busyPolls at -1 the save ends through the cancelled progress dialog. The exporter's
  // cancel is called once, and no box joins the two earlier saved messages.
  exporter.busyPolls = -1;
  tk.cancelNextProgress();
  save("cancelled.wav");
  EXPECT_EQ(exporter.cancels, 1);
  EXPECT_EQ(tk.messageBoxes().size(), 2u);  // nothing said about a cancelled save
  EXPECT_EQ(st().scoreText, "60@4 62@8 ");
}

TEST_F(SaveAudioTest, NothingRecordedRendersNothing) {
  st().scoreText.clear();
  save("a.wav");
  EXPECT_TRUE(exporter.started.empty());
  EXPECT_TRUE(tk.fileDialogs().empty());
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_EQ(tk.messageBoxes()[0].text, kNothingToSaveText);
}

}  // namespace
}  // namespace vesko::testing
