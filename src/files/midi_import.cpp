/*
 * Reads back MIDI files written in the program's own layout. It covers the header's track count, a
 * strict check of that layout, a working copy with bytes 0x81 to 0x83 removed and the track length
 * lowered to match, and a score of one token per six-byte record. The path versions read the whole
 * file first and give -1 or nullopt when it cannot be read. importMidiFile also leaves the score
 * as a .txt file beside the source.
 */
#include "files/midi_import.h"

#include <cstdint>

#include "files/score_file.h"
#include "platform/file_io.h"

namespace vesko {

namespace {

inline unsigned byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

// Maps a record's tick byte to a symbol; for example 36 gives "4.", and any count not listed, such
// as 30, falls back to "4".
std::string_view symbolForTicks(unsigned ticks) {
  switch (ticks) {
    case 3: return "32";
    case 6: return "16";
    case 12: return "8";
    case 18: return "8.";
    case 24: return "4";
    case 36: return "4.";
    case 48: return "2";
    case 64: return "2.";
    case 72: return "1";
    case 96: return "1.";
    default: return "4";
  }
}

}  // namespace

std::optional<int> trackCountOf(std::string_view file) {
  if (file.size() < 12) return std::nullopt;
  return static_cast<int>(byteAt(file, 10) << 8 | byteAt(file, 11));
}

bool hasWriterLayout(std::string_view file) {
  static constexpr std::string_view kStart("MThd\0\0\0\6\0\1\0\1\0\x30MTrk", 18);
  static constexpr std::string_view kEnd("\xFF\x2F\x00", 3);
  constexpr std::size_t kShortest = 27;  // a file without notes
  if (file.size() < kShortest || file.substr(0, 18) != kStart) return false;
  const std::uint64_t length = (std::uint64_t{byteAt(file, 18)} << 24) | (byteAt(file, 19) << 16) |
                               (byteAt(file, 20) << 8) | byteAt(file, 21);
  // The length counts 00 90, then 6 bytes per note, then FF 2F 00, so it is 5 + 6n: 17 for two
  // notes. The 22 header bytes plus the length must equal the file size.
  if (22 + length != file.size() || (length - 5) % 6 != 0) return false;
  if (byteAt(file, 22) != 0x00 || byteAt(file, 23) != 0x90) return false;
  const std::size_t end = file.size() - 3;
  if (file.substr(end) != kEnd) return false;
  // Each record reads note, 40, ticks, note, 00, 00; for example 3C 40 18 3C 00 00 is note 60 with
  // 24 ticks.
  for (std::size_t i = 24; i < end; i += 6) {
    const unsigned note = byteAt(file, i);
    // Bytes of 0x80 and above would be status bytes or long delta times.
    if (note >= 0x80 || byteAt(file, i + 1) != 0x40 || byteAt(file, i + 2) >= 0x80 || byteAt(file, i + 3) != note ||
        byteAt(file, i + 4) != 0x00 || byteAt(file, i + 5) != 0x00)
      return false;
  }
  return true;
}

std::optional<std::string> strippedCopy(std::string_view file) {
  if (file.size() < 22) return std::nullopt;
  std::string copy;
  copy.reserve(file.size());
  copy.append(file.substr(0, 18));
  copy.append(4, '\0');  // the track length, known once the rest is stripped
  copy.append(file.substr(22, 2));

  std::uint32_t dropped = 0;
  const std::size_t n = file.size();
  for (std::size_t i = 24; i < n; ++i) {
    const unsigned b = byteAt(file, i);
    // These bytes are dropped anywhere after offset 23, even inside records, and each one lowers
    // the stored length by one.
    if (b >= 0x81 && b <= 0x83) ++dropped;
    else copy.push_back(file[i]);
  }

  const std::uint32_t length = (std::uint32_t{byteAt(file, 18)} << 24) | (byteAt(file, 19) << 16) |
                               (byteAt(file, 20) << 8) | byteAt(file, 21);
  const std::uint32_t stripped = length - dropped;  // wraps like the 32-bit field it is
  copy[18] = static_cast<char>(stripped >> 24);
  copy[19] = static_cast<char>(stripped >> 16);
  copy[20] = static_cast<char>(stripped >> 8);
  copy[21] = static_cast<char>(stripped);
  return copy;
}

std::string scoreFromStrippedCopy(std::string_view copy) {
  std::string score;
  // A copy of 24 bytes or fewer holds no records and gives an empty score.
  if (copy.size() <= 24) return score;
  const std::size_t n = copy.size();
  score.reserve((n - 24) / 6 * 7 + 3);
  std::size_t i = 24;
  // Each whole record gives "note@symbol " from its first and third bytes; for example 3C 40 18
  // gives "60@4 ". A shorter remainder, such as the three-byte FF 2F 00 end, adds "p@2".
  for (; n - i >= 6; i += 6) {
    score += std::to_string(byteAt(copy, i));
    score += '@';
    score += symbolForTicks(byteAt(copy, i + 2));
    score += ' ';
  }
  if (i < n) score += "p@2";
  return score;
}

int midiTrackCount(const std::string& path) {
  const auto bytes = readWholeFile(path);
  if (!bytes) return -1;
  return trackCountOf(*bytes).value_or(-1);
}

std::optional<std::string> stripMidiFile(const std::string& path) {
  const auto bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  return strippedCopy(*bytes);
}

std::string importMidiFile(const std::string& path, std::string_view workingCopy, int instrument) {
  std::string score = scoreFromStrippedCopy(workingCopy);
  createNewFile(path + ".txt", scoreFileBytes(instrument, score));
  return score;
}

}  // namespace vesko
