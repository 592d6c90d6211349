/*
 * Tests how recordings and opened scores are saved as standard MIDI files, the program's own MIDI
 * layout, score text, audio and sheet pages. The StandardMidiFileTest cases compare
 * standardMidiFileBytes with bytes written out by hand. The SaveFormatsTest fixture starts the app
 * in a temporary directory for this process and attaches fake audio and sheet writers whose
 * recorded calls the tests inspect. Each save or open first answers the next file dialog with a
 * path and an optional filter entry. The entry decides the format where the extension alone does
 * not, as with .mid.
 */
#include <unistd.h>

#include <filesystem>

#include "app_fixture.h"
#include "files/midi_import.h"
#include "files/midi_writer.h"
#include "files/open_save.h"
#include "files/save_formats.h"
#include "files/score_file.h"
#include "files/standard_midi_writer.h"
#include "platform/file_io.h"
#include "platform/headless/fake_audio_export.h"
#include "platform/headless/fake_sheet_writer.h"

namespace vesko::testing {
namespace {

namespace fs = std::filesystem;

// Lets test bytes above 0x7F be written inline as plain integers; each value is narrowed to char,
// so only its low 8 bits count.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The header literal is built with an explicit length of 22 because it holds NUL bytes, which
// would otherwise end the string early.
TEST(StandardMidiFileTest, EveryNoteAtItsScheduledTimeInHalfMilliseconds) {
  // 60@4 62@8 with the recording's tail: notes at 50-290 and 290-410 ms,
  // the end at 890 ms; instrument 4 is program 3.
  const std::string expected = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x21", 22) +
                               bytes({0x00, 0xFF, 0x51, 0x03, 0x03, 0xA9, 0x80,  // 240,000 us per quarter
                                      0x00, 0xC0, 0x03,                          // program
                                      0x64, 0x90, 60, 100,                       // tick 100
                                      0x83, 0x60, 0x80, 60, 0,                   // + 480
                                      0x00, 0x90, 62, 100,                       //
                                      0x81, 0x70, 0x80, 62, 0,                   // + 240
                                      0x87, 0x40, 0xFF, 0x2F, 0x00});            // + 960
  // The trailing p@2 rest adds no events of its own. Its 480 ms show up only as the last delta of
  // 960 half-millisecond ticks before the end-of-track event.
  EXPECT_EQ(standardMidiFileBytes(scheduleScore("60@4 62@8 p@2"), 4), expected);
}

TEST(StandardMidiFileTest, ProgramsStayInRangeAndTheImportTakesItForAForeignFile) {
  // The pairs show the program is the instrument less one, clamped to 0..127: 1 gives 0, 0 gives 0
  // rather than -1, and 300 gives 299, clamped to 127.
  for (const auto& [instrument, program] : {std::pair{1, 0}, {128, 127}, {0, 0}, {300, 127}}) {
    const std::string file = standardMidiFileBytes(scheduleScore("60@4"), instrument);
    // Offset 30 follows the 22 header bytes, the 7-byte tempo event and the 1-byte zero delta, so
    // it is where the program-change status byte sits.
    EXPECT_EQ(file.substr(30, 2), bytes({0xC0, program}));
    // A standard file never carries the program's own layout, so opening one is treated as a
    // foreign file.
    EXPECT_FALSE(hasWriterLayout(file));
  }
  // An empty score: the tempo, the program and the end 50 ms in.
  EXPECT_EQ(standardMidiFileBytes(scheduleScore(""), 1).substr(32), bytes({0x64, 0xFF, 0x2F, 0x00}));
}

class SaveFormatsTest : public ProgramTest {
 protected:
  fs::path dir;
  FakeAudioExport audio;
  FakeSheetWriter sheets;
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // directories. remove_all first clears anything left behind by an earlier run with the same
    // id.
    dir = fs::temp_directory_path() / ("vesko-save-formats-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    start();
    app->audioExport = &audio;
    app->sheetWriter = &sheets;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string bytesOf(const std::string& name) const { return readWholeFile(path(name)).value_or("<none>"); }
  // An empty entry leaves the filter at its default, so the format follows the extension.
  // ASSERT_TRUE returns only from this helper, so the calling test goes on after a recorded
  // failure.
  void save(const std::string& name, const std::string& entry = {}) {
    tk.answerFileDialog(path(name), entry);
    ASSERT_TRUE(tk.click(ctl("保存")));
  }
  void open(const std::string& name) {
    tk.answerFileDialog(path(name));
    ASSERT_TRUE(tk.click(ctl("打开")));
  }
  // Precondition: at least one message box has been shown, since back() is called on the list.
  const std::string& said() const { return tk.messageBoxes().back().text; }
};

TEST_F(SaveFormatsTest, TheRecordingInTheNewFormats) {
  midi->setInstrument(20);
  st().transpose = 2;
  st().scoreText = "60@4 62@8 ";
  // The expected schedule is the score text with a p@2 tail appended, so every recorded format
  // should include that tail.
  const NoteSchedule played = scheduleScore("60@4 62@8 p@2");

  save("std.mid", kStandardMidiEntry);
  EXPECT_EQ(bytesOf("std.mid"), standardMidiFileBytes(played, 20));
  // The program's own layout stays under its own entry, and by default.
  save("own.mid", "*.mid");
  save("own2.MID");
  EXPECT_EQ(bytesOf("own.mid"), midiFileBytes("60@4 62@8 p@2"));
  EXPECT_EQ(bytesOf("own2.MID"), midiFileBytes("60@4 62@8 p@2"));

  save("乐曲.pdf", kSheetPdfEntry);
  save("pic.PNG", kSheetPngEntry);
  ASSERT_EQ(sheets.written.size(), 2u);
  EXPECT_EQ(sheets.written[0].format, SheetFormat::Pdf);
  EXPECT_EQ(sheets.written[0].path, path("乐曲.pdf"));
  EXPECT_EQ(sheets.written[1].format, SheetFormat::Png);
  // The title is the file name without its extension, and transpose 2 makes the key text 1=D.
  const SheetLayout expected = layoutSheet("60@4 62@8 p@2", "乐曲", 2);
  const SheetPage& page = sheets.written[0].sheet.pages.at(0);
  EXPECT_EQ(page.texts.at(0).text, "乐曲");
  EXPECT_EQ(page.texts.at(1).text, "1=D");
  EXPECT_EQ(page.lines.at(0).glyphs, expected.pages.at(0).lines.at(0).glyphs);
  EXPECT_EQ(sheets.written[1].sheet.pages.at(0).texts.at(0).text, "pic");

  // Five saves give exactly five messages, each the plain success text.
  EXPECT_EQ(tk.messageBoxes().size(), 5u);
  for (const auto& box : tk.messageBoxes()) EXPECT_EQ(box.text, kSavedText);
  // The tail exists only in the saved output; the score text itself is unchanged.
  EXPECT_EQ(st().scoreText, "60@4 62@8 ");
  EXPECT_EQ(tk.fileName(ctl("通用对话框1")), path("pic.PNG"));  // as for every saved recording
}

TEST_F(SaveFormatsTest, PicturesOfSeveralPagesAreNamedInTheMessage) {
  // 400 half notes are more than one page holds, which forces a picture per page.
  for (int i = 0; i < 400; ++i) st().scoreText += "60@2 ";
  const int eventRuns = tk.pendingEventRuns();
  save("long.png", kSheetPngEntry);
  ASSERT_EQ(sheets.written.size(), 1u);
  const std::size_t pages = sheets.written[0].sheet.pages.size();
  ASSERT_GT(pages, 1u);
  // The window goes on handling events between the pages.
  EXPECT_EQ(tk.pendingEventRuns(), eventRuns + static_cast<int>(pages));
  const std::string n = std::to_string(pages);
  // The message names only the first and last page files, numbered before the extension.
  EXPECT_EQ(said(), std::string(kSavedText) + "\n共 " + n + " 页，每页一个文件：long-1.png 至 long-" + n + ".png");
}

TEST_F(SaveFormatsTest, AFailedSheetSaysSo) {
  st().scoreText = "60@4 ";
  // Two failure paths give the same text: the writer reports failure, and then there is no writer
  // at all for a .png picked by extension.
  sheets.succeeds = false;
  save("a.pdf", kSheetPdfEntry);
  EXPECT_EQ(said(), kSaveFailedText);
  EXPECT_EQ(tk.messageBoxes().back().flags, kMbError);
  app->sheetWriter = nullptr;
  save("b.png");
  EXPECT_EQ(said(), kSaveFailedText);
}

TEST_F(SaveFormatsTest, AnOpenedScoreFileIsSavedInEveryFormatWithItsInstrument) {
  // Saving a score file that was opened takes the instrument stored in the file (10), not the
  // app's current instrument.
  ASSERT_TRUE(writeScoreFile(path("tune.txt"), 10, "60@4 | 64@2"));
  open("tune.txt");
  ASSERT_EQ(st().playMode, 2);
  const NoteSchedule played = scheduleScore("60@4 | 64@2");

  save("copy.txt");
  // The text format is "vmid", the instrument and the score, joined by CRLF with no trailing
  // separator.
  EXPECT_EQ(bytesOf("copy.txt"), "vmid\r\n10\r\n60@4 | 64@2");
  save("tune.wav");
  ASSERT_EQ(audio.started.size(), 1u);
  EXPECT_EQ(audio.started[0].schedule.events, played.events);
  EXPECT_EQ(audio.started[0].instrument, 10);
  save("tune.mid", kStandardMidiEntry);
  EXPECT_EQ(bytesOf("tune.mid"), standardMidiFileBytes(played, 10));
  save("tune.pdf");
  ASSERT_EQ(sheets.written.size(), 1u);
  EXPECT_EQ(sheets.written[0].sheet.pages.at(0).lines.at(0).bars.size(), 2u);  // "|" and the final one
  EXPECT_EQ(tk.messageBoxes().size(), 4u);
  for (const auto& box : tk.messageBoxes()) EXPECT_EQ(box.text, kSavedText);
  // 播放 still plays the opened file.
  EXPECT_EQ(tk.fileName(ctl("通用对话框1")), path("tune.txt"));
  EXPECT_EQ(st().playMode, 2);
}

TEST_F(SaveFormatsTest, AnOpenedMidiFileOfTheProgramsOwnIsReadWithoutFilesBesideIt) {
  ASSERT_TRUE(exportMidiFile("60@4 62@8 p@2", path("own.mid")));
  // The instrument is set after exporting, so the 7 in back.txt comes from the app, since the file
  // was written by exportMidiFile without an instrument argument.
  midi->setInstrument(7);
  open("own.mid");
  ASSERT_EQ(st().playMode, 1);
  save("back.txt");
  EXPECT_EQ(bytesOf("back.txt"), "vmid\r\n7\r\n60@4 62@8 p@2");
  // Reading the program's own MIDI file creates neither a backup nor a text copy beside it.
  EXPECT_FALSE(fs::exists(path("own.mid.bak")));
  EXPECT_FALSE(fs::exists(path("own.mid.txt")));
}

// A foreign MIDI file, unparseable text and a missing file each leave nothing to save.
TEST_F(SaveFormatsTest, NothingToSaveWithoutARecordingOrAReadableScore) {
  ASSERT_TRUE(replaceFileContent(path("other.mid"), standardMidiFileBytes(scheduleScore("60@4"), 1)));
  ASSERT_TRUE(replaceFileContent(path("junk.txt"), "not a score"));
  for (const char* name : {"other.mid", "junk.txt", "gone.txt"}) {
    SCOPED_TRACE(name);
    tk.answerFileDialog(path(name));
    tk.click(ctl("打开"));
    tk.click(ctl("保存"));
    // The last dialog is still the open one, so clicking 保存 showed no save dialog.
    EXPECT_EQ(tk.fileDialogs().back().mode, FileDialogMode::Open);  // no save dialog
    EXPECT_TRUE(sheets.written.empty());
  }
}

}  // namespace
}  // namespace vesko::testing
