/*
 * Builds a format-0 standard MIDI file from a note schedule and writes it over a file. The track
 * opens with a tempo event and a program change. Each schedule event becomes a note-on or
 * note-off, timed by its tick gap from the event before, and an end-of-track event follows after
 * the time left. The header goes in front last, because the track's length is known only then.
 */
#include "files/standard_midi_writer.h"

#include <algorithm>
#include <cstdint>

#include "platform/file_io.h"

namespace vesko {

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr std::uint32_t kMicrosecondsPerQuarter = 240000;
// 240,000 us per quarter over 480 ticks is 500 us a tick.
constexpr int kTicksPerMs = 2;  // 480 ticks in 240 ms
constexpr char kVelocity = 100;

void putBigEndian(std::string& out, std::uint32_t v, int bytes) {
  // For example, v = 0x1E0 with two bytes gives 0x01 then 0xE0.
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// A delta time as the format's variable-length quantity. Deltas of a score
// beyond the format's 28 bits (over 37 hours) are held at that limit.
void putDelta(std::string& out, std::int64_t ticks) {
  // A negative gap becomes zero.
  const auto v = static_cast<std::uint32_t>(std::clamp<std::int64_t>(ticks, 0, 0x0FFFFFFF));
  char groups[4];
  int n = 0;
  std::uint32_t rest = v;
  // Groups of seven bits are taken low first and written high first, with the top bit set on all
  // but the last. For example, 200 ticks is written as 0x81 0x48.
  do {
    groups[n++] = static_cast<char>(rest & 0x7F);
    rest >>= 7;
  } while (rest != 0);
  while (n > 1) out.push_back(static_cast<char>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

}  // namespace

std::string standardMidiFileBytes(const NoteSchedule& schedule, int instrument) {
  std::string track;
  putDelta(track, 0);
  track.append("\xFF\x51\x03", 3);
  putBigEndian(track, kMicrosecondsPerQuarter, 3);
  putDelta(track, 0);
  track.push_back(static_cast<char>(0xC0));
  // The 1-based instrument becomes the 0-based program number, and anything out of range is
  // clamped to 0..127.
  track.push_back(static_cast<char>(std::clamp(instrument - 1, 0, 127)));

  std::int64_t now = 0;
  for (const NoteEvent& e : schedule.events) {
    const std::int64_t at = e.ms * kTicksPerMs;
    putDelta(track, at - now);
    now = at;
    track.push_back(static_cast<char>(e.on ? 0x90 : 0x80));
    track.push_back(static_cast<char>(e.note & 0x7F));
    track.push_back(e.on ? kVelocity : 0);
  }
  // The gap is never negative, even when the schedule ends before its last event.
  putDelta(track, std::max<std::int64_t>(schedule.endMs * kTicksPerMs - now, 0));
  track.append("\xFF\x2F\x00", 3);

  // The chunk length is 6, the format is 0, there is one track, and the division follows.
  std::string out("MThd\0\0\0\x06\0\0\0\x01", 12);
  putBigEndian(out, kTicksPerQuarter, 2);
  out.append("MTrk");
  putBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
  out += track;
  return out;
}

bool writeStandardMidiFile(const NoteSchedule& schedule, int instrument, const std::string& path) {
  return replaceFileContent(path, standardMidiFileBytes(schedule, instrument));
}

}  // namespace vesko
