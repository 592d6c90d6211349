/*
 * Unit tests for a MIDI writer that turns score text into a one-track file, and for an importer
 * that counts tracks, accepts only the writer's exact layout, strips bytes from a copy and reads a
 * score back. The helpers kHeader, kExample and fileWithRecords build the expected files by hand,
 * so most tests compare whole byte strings. In those files each note is a six-byte record: note,
 * 0x40, tick count, note, 0, 0. The fixture tests at the end go through real files in a temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "files/midi_import.h"
#include "files/midi_writer.h"
#include "platform/file_io.h"

using namespace vesko;

namespace {

// Each int is narrowed to a char, so only its low eight bits are kept; 0xFF and 200 go in as
// bytes, not as text.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Eighteen bytes: the header chunk (length 6, format 1, one track, division 0x30, as the refused
// cases below relabel them) followed by the track tag, with no track length yet.
const std::string kHeader = bytes({0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 1, 0, 0x30, 0x4D, 0x54, 0x72, 0x6B});

// The file of the score "60@4 62@8 ".
const std::string kExample = kHeader + bytes({0, 0, 0, 0x11, 0x00, 0x90,
                                              0x3C, 0x40, 0x18, 0x3C, 0, 0,
                                              0x3E, 0x40, 0x0C, 0x3E, 0, 0,
                                              0xFF, 0x2F, 0x00});

// Wraps records between a zero delta time with the 0x90 status and the three end-of-track bytes,
// the same frame midiFileBytes writes.
std::string fileWithRecords(const std::string& records) {
  // The +5 counts the two bytes before the records and the three after them; only the low two
  // bytes go into the file, so records must stay under 65531 bytes.
  const auto length = static_cast<unsigned>(records.size() + 5);
  return kHeader + bytes({0, 0, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF), 0, 0x90}) +
         records + bytes({0xFF, 0x2F, 0});
}

// 18 header bytes + 4 length bytes + 0x11 track bytes = 39; a trailing rest adds nothing.
TEST(MidiWriter, ExampleGivesItsThirtyNineBytes) {
  EXPECT_EQ(kExample.size(), 39u);
  EXPECT_EQ(midiFileBytes("60@4 62@8 "), kExample);
  EXPECT_EQ(midiFileBytes("60@4 62@8 p@2"), kExample);
}

// From these cases, a token with an unknown length reuses the previous note's ticks (0 when it
// comes first), "P" is note 0 rather than a rest, and a note number keeps only its low byte, so
// 300 gives 0x2C.
TEST(MidiWriter, OnlyNoteTokensWriteRecords) {
  const std::pair<std::string, std::string> cases[] = {
      {"60@4 p@2 62@8", kExample},
      {"60@4  | || 2. 60 60@62@4 p 62@8 p@4@x", kExample},
      {"60@4 62@8 64@", kExample},
      {"", fileWithRecords("")},
      {"p@2", fileWithRecords("")},
      {"60@", fileWithRecords("")},
      {"60@4 62@5", fileWithRecords(bytes({60, 0x40, 24, 60, 0, 0, 62, 0x40, 24, 62, 0, 0}))},
      {"62@5 60@4", fileWithRecords(bytes({62, 0x40, 0, 62, 0, 0, 60, 0x40, 24, 60, 0, 0}))},
      {"@4", fileWithRecords(bytes({0, 0x40, 24, 0, 0, 0}))},
      {"P@2", fileWithRecords(bytes({0, 0x40, 48, 0, 0, 0}))},
      {"300@8 -1@8", fileWithRecords(bytes({0x2C, 0x40, 12, 0x2C, 0, 0, 0xFF, 0x40, 12, 0xFF, 0, 0}))},
      {"12.9@1.", fileWithRecords(bytes({12, 0x40, 96, 12, 0, 0}))},
  };
  // SCOPED_TRACE names the score in any failure, since the cases share one EXPECT.
  for (const auto& [score, file] : cases) {
    SCOPED_TRACE("score '" + score + "'");
    EXPECT_EQ(midiFileBytes(score), file);
  }
}

TEST(MidiWriter, TrackLengthCountsTheBytesWritten) {
  std::string score;
  // Fifty notes make the track length 5 + 300 = 305 = 0x0131, so the high length byte is 1 and a
  // writer that kept only one byte would fail.
  for (int i = 0; i < 50; ++i) score += "60@8 ";
  const std::string file = midiFileBytes(score);
  ASSERT_EQ(file.size(), 27u + 6 * 50);
  // The track length sits big-endian in bytes 18 to 21; with 305 the low two bytes are 0x01 and
  // 0x31.
  const unsigned length = (static_cast<unsigned char>(file[20]) << 8) | static_cast<unsigned char>(file[21]);
  EXPECT_EQ(length, file.size() - 22);
  EXPECT_EQ(file[18], 0);
  EXPECT_EQ(file[19], 0);
}

TEST(MidiWriter, CallbackMayChangeTheCallersScore) {
  std::string score;
  // 6000 notes give the callback room to fire mid-write; the output must still match the score as
  // it was at the call.
  for (int i = 0; i < 3000; ++i) score += "60@4 62@8 ";
  const std::string expected = midiFileBytes(score);
  int calls = 0;
  const std::string written = midiFileBytes(score, [&] {
    ++calls;
    score = "p@2 ";  // a handler that empties and reuses the recording
  });
  EXPECT_GE(calls, 1);
  EXPECT_EQ(written, expected);
}

TEST(MidiImport, TrackCount) {
  EXPECT_EQ(trackCountOf(kExample), 1);
  EXPECT_EQ(trackCountOf(kExample.substr(0, 12)), 1);
  // Bytes 10 and 11 hold the track count big-endian, so 12 bytes are the minimum; byte 10 set to 1
  // gives 256.
  EXPECT_EQ(trackCountOf(kExample.substr(0, 11)), std::nullopt);
  EXPECT_EQ(trackCountOf(""), std::nullopt);
  std::string two = kExample;
  two[11] = 2;
  EXPECT_EQ(trackCountOf(two), 2);
  std::string many = kExample;
  many[10] = 1;
  many[11] = 0;
  EXPECT_EQ(trackCountOf(many), 256);
}

// Only the writer's own layout is imported; a file that differs anywhere
// goes to the media player instead.
TEST(MidiImport, WriterLayout) {
  // Copies kExample and overwrites bytes from offset at onward, so each refused case differs in
  // one spot only.
  const auto with = [](std::size_t at, std::initializer_list<int> values) {
    std::string f = kExample;
    for (int v : values) f[at++] = static_cast<char>(v);
    return f;
  };
  const std::pair<const char*, std::string> taken[] = {
      {"the example", kExample},
      {"no notes", fileWithRecords("")},
      {"every symbol, notes 0 and 127", midiFileBytes("0@32 127@16 36@8 96@8. 60@4 60@4. 60@2 60@2. 60@1 60@1. ")},
      {"ticks 0 and 127", fileWithRecords(bytes({60, 0x40, 0, 60, 0, 0, 61, 0x40, 127, 61, 0, 0}))},
  };
  for (const auto& [what, file] : taken) EXPECT_TRUE(hasWriterLayout(file)) << what;

  std::string trailing = kExample + bytes({0});
  std::string longer = kExample;
  // 0x12 claims 18 track bytes where only 17 follow.
  longer[21] = 0x12;
  const std::pair<const char*, std::string> refused[] = {
      {"format 0", with(9, {0})},
      {"two tracks", with(11, {2})},
      {"division 96", with(13, {0x60})},
      {"header length 7", with(7, {7})},
      {"not MThd", with(0, {'R', 'I', 'F', 'F'})},
      {"not MTrk", with(14, {'X'})},
      {"a byte after the track", trailing},
      {"a track length past the end", longer},
      {"another channel", with(23, {0x91})},
      {"a delta time before the first note", with(22, {0x01})},
      {"velocity 100", with(25, {100})},
      {"a note-off at another note", with(27, {0x3D})},
      {"a note-off with velocity", with(28, {1})},
      {"a delta time after the note-off", with(29, {1})},
      {"a status byte for a note", with(24, {0x90})},
      {"a two-byte delta time", with(26, {0x81})},
      {"no end of track", with(36, {0x3C, 0x40, 0x18})},
      {"a tempo event in place of a record",
       fileWithRecords(bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}))},
      {"half a record", fileWithRecords(bytes({60, 0x40, 24}))},
      {"too short", kExample.substr(0, 26)},
      {"empty", ""},
  };
  for (const auto& [what, file] : refused) EXPECT_FALSE(hasWriterLayout(file)) << what;
}

TEST(MidiImport, StrippingDropsRunningBytesAfterTheStart) {
  EXPECT_EQ(strippedCopy(kExample), kExample);

  // A delta time 81 00 after offset 23: the 0x81 goes, the length drops by one.
  const std::string withDelta = fileWithRecords(bytes({0x3C, 0x40, 0x81, 0x00, 0x3C, 0, 0, 0x82, 0x83}));
  const auto copy = strippedCopy(withDelta);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, kHeader + bytes({0, 0, 0, 14 - 3, 0, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0, 0, 0xFF, 0x2F, 0}));

  // Bytes of the first 24 are never dropped; a length below the count wraps.
  std::string start = kHeader + bytes({0, 0, 0, 0, 0x81, 0x82, 0x81});
  EXPECT_EQ(strippedCopy(start), kHeader + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x82}));

  // Under 22 bytes there is no whole length field, so nothing comes back.
  EXPECT_EQ(strippedCopy(kExample.substr(0, 21)), std::nullopt);
  EXPECT_EQ(strippedCopy(kExample.substr(0, 22)), kExample.substr(0, 22));
  EXPECT_EQ(strippedCopy(kExample.substr(0, 23)), kExample.substr(0, 23));
  EXPECT_EQ(strippedCopy(kExample.substr(0, 24)), kExample.substr(0, 24));
}

// Records are read in six-byte groups from offset 24, taking the note from the first byte and the
// tick count from the third; a leftover partial group ends the score with "p@2", and both 5 and
// 100 ticks read back as "4".
TEST(MidiImport, ScoreFromRecords) {
  const std::pair<std::string, std::string> cases[] = {
      {kExample, "60@4 62@8 p@2"},
      {kExample.substr(0, 24), ""},
      {kExample.substr(0, 10), ""},
      {kExample.substr(0, 25), "p@2"},
      {kExample.substr(0, 30), "60@4 "},
      {kExample.substr(0, 35), "60@4 p@2"},
      {kExample.substr(0, 36), "60@4 62@8 "},
      {fileWithRecords(bytes({200, 0, 5, 0, 0, 0, 0, 0, 100, 0, 0, 0})), "200@4 0@4 p@2"},
  };
  for (const auto& [copy, score] : cases) {
    SCOPED_TRACE(std::to_string(copy.size()) + " bytes");
    EXPECT_EQ(scoreFromStrippedCopy(copy), score);
  }
}

// Rests between notes are not written, so only the notes return, plus the "p@2" that the three
// end-of-track bytes produce.
TEST(MidiImport, EverySymbolComesBack) {
  const std::string symbols[] = {"32", "16", "8", "8.", "4", "4.", "2", "2.", "1", "1."};
  std::string score;
  std::string expected;
  for (const auto& s : symbols) {
    score += "61@" + s + " p@4 ";
    expected += "61@" + s + " ";
  }
  const auto copy = strippedCopy(midiFileBytes(score));
  ASSERT_TRUE(copy);
  EXPECT_EQ(scoreFromStrippedCopy(*copy), expected + "p@2");
}

// Each test gets its own temporary directory, removed when the fixture is destroyed; SetUp stops
// the test if it could not be made.
class MidiImportFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

TEST_F(MidiImportFiles, ExampleRoundTripsThroughTheDisk) {
  const std::string song = path("song.mid");
  ASSERT_TRUE(exportMidiFile("60@4 62@8 p@2", song));
  EXPECT_EQ(readWholeFile(song), kExample);

  EXPECT_EQ(midiTrackCount(song), 1);
  const auto copy = stripMidiFile(song);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, kExample);
  EXPECT_EQ(importMidiFile(song, *copy, 5), "60@4 62@8 p@2");
  // The score file holds a tag line, the number passed to importMidiFile, and the score, separated
  // by CRLF.
  EXPECT_EQ(readWholeFile(song + ".txt"), "vmid\r\n5\r\n60@4 62@8 p@2");
  EXPECT_EQ(readWholeFile(song + ".bak"), std::nullopt);  // the working copy never touches the disk
  EXPECT_EQ(readWholeFile(song), kExample);

  // A score text file of that name, an earlier import's or the user's, stays.
  EXPECT_EQ(importMidiFile(song, *copy, 7), "60@4 62@8 p@2");
  EXPECT_EQ(readWholeFile(song + ".txt"), "vmid\r\n5\r\n60@4 62@8 p@2");
}

TEST_F(MidiImportFiles, NoNoteDataLeavesATwoLineScoreFile) {
  const std::string song = path("empty.mid");
  // A 24-byte file ends right after the track's status byte, so the score is empty and the text
  // file stops after its second line break.
  ASSERT_TRUE(replaceFileContent(song, kExample.substr(0, 24)));
  const auto copy = stripMidiFile(song);
  ASSERT_TRUE(copy);
  EXPECT_EQ(importMidiFile(song, *copy, 1), "");
  EXPECT_EQ(readWholeFile(song + ".txt"), "vmid\r\n1\r\n");
}

TEST_F(MidiImportFiles, ShortAndMissingFilesAreRefused) {
  const std::string missing = path("missing.mid");
  EXPECT_EQ(midiTrackCount(missing), -1);
  EXPECT_FALSE(stripMidiFile(missing));

  const std::string tiny = path("tiny.mid");
  ASSERT_TRUE(replaceFileContent(tiny, kExample.substr(0, 11)));
  EXPECT_EQ(midiTrackCount(tiny), -1);

  const std::string headerOnly = path("header.mid");
  ASSERT_TRUE(replaceFileContent(headerOnly, kExample.substr(0, 21)));
  // Twenty-one bytes are enough to count tracks but one short of the track length that stripping
  // needs.
  EXPECT_EQ(midiTrackCount(headerOnly), 1);
  EXPECT_FALSE(stripMidiFile(headerOnly));

  // The subdirectory does not exist, so writing the file fails.
  EXPECT_FALSE(exportMidiFile("60@4", path("gone/song.mid")));
}

}  // namespace
