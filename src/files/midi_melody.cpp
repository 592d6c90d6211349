#include "files/midi_melody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace vesko {

namespace {

constexpr int kLowestKey = 36;
constexpr int kHighestKey = 96;
constexpr int kPercussionChannel = 9;  // channel 10, counted from 1
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
constexpr double kLongestMelodyMs = 60.0 * 60.0 * 1000.0;

struct Symbol {
  int ms;
  const char* text;
};
// The periods the score gives its symbols, shortest first. Rests ignore a
// dot, so only the plain symbols serve for them.
constexpr std::array<Symbol, 10> kNoteSymbols{{{30, "32"}, {60, "16"}, {120, "8"}, {240, "4"}, {360, "8."},
                                               {480, "2"}, {720, "4."}, {960, "1"}, {1440, "2."}, {2880, "1."}}};
constexpr std::array<Symbol, 6> kRestSymbols{{{30, "32"}, {60, "16"}, {120, "8"}, {240, "4"}, {480, "2"}, {960, "1"}}};

struct Note {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  int key = 0;
  int group = 0;  // the track, or in a format 0 file the channel
};

struct TempoChange {
  std::uint64_t tick = 0;
  std::uint32_t usPerQuarter = kDefaultTempo;
};

unsigned byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

std::uint32_t bigEndian(std::string_view s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | byteAt(s, at + i);
  return v;
}

// A variable-length quantity of at most four bytes; false when the data ends first.
bool readVarLength(std::string_view data, std::size_t& pos, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= data.size()) return false;
    const unsigned b = byteAt(data, pos++);
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return true;
}

// Reads the notes and tempo changes of one track. A track that breaks off
// or goes wrong keeps what was read before; its notes still sounding end
// where reading stopped.
void readTrack(std::string_view data, int track, bool groupByChannel, std::vector<Note>& notes,
               std::vector<TempoChange>& tempi) {
  std::array<std::array<std::int64_t, 128>, 16> sounding;
  for (auto& channel : sounding) channel.fill(-1);
  auto close = [&](int channel, int key, std::uint64_t tick) {
    std::int64_t& start = sounding[channel][key];
    if (start < 0) return;
    notes.push_back({static_cast<std::uint64_t>(start), tick, key, groupByChannel ? channel : track});
    start = -1;
  };

  std::uint64_t tick = 0;
  unsigned running = 0;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::uint32_t delta = 0;
    if (!readVarLength(data, pos, delta) || pos >= data.size()) break;
    tick += delta;
    unsigned status = byteAt(data, pos);
    if (status >= 0x80)
      ++pos;
    else if (running != 0)
      status = running;
    else
      break;

    if (status < 0xF0) {
      running = status;
      const unsigned kind = status & 0xF0;
      const std::size_t length = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (data.size() - pos < length) break;
      const unsigned key = byteAt(data, pos);
      const unsigned velocity = length == 2 ? byteAt(data, pos + 1) : 0;
      if (key >= 0x80 || velocity >= 0x80) break;  // a status where data belongs
      pos += length;
      const int channel = static_cast<int>(status & 0x0F);
      if (channel == kPercussionChannel) continue;
      if (kind == 0x90 && velocity > 0) {
        // The same key struck again ends the note it still sounds.
        close(channel, static_cast<int>(key), tick);
        sounding[channel][key] = static_cast<std::int64_t>(tick);
      } else if (kind == 0x80 || kind == 0x90) {
        close(channel, static_cast<int>(key), tick);
      }
      continue;
    }
    running = 0;
    if (status == 0xFF) {
      if (pos >= data.size()) break;
      const unsigned type = byteAt(data, pos++);
      std::uint32_t length = 0;
      if (!readVarLength(data, pos, length) || data.size() - pos < length) break;
      if (type == 0x2F) break;
      if (type == 0x51 && length >= 3) {
        const std::uint32_t tempo = bigEndian(data, pos, 3);
        if (tempo > 0) tempi.push_back({tick, tempo});
      }
      pos += length;
    } else if (status == 0xF0 || status == 0xF7) {
      std::uint32_t length = 0;
      if (!readVarLength(data, pos, length) || data.size() - pos < length) break;
      pos += length;
    } else {
      break;  // system messages have no place in a file
    }
  }
  for (int channel = 0; channel < 16; ++channel)
    for (int key = 0; key < 128; ++key) close(channel, key, tick);
}

// Milliseconds from the start of the file at a tick, by the tempo map (or
// by the frame rate, for a file that counts in frames).
class TickClock {
 public:
  TickClock(unsigned division, std::vector<TempoChange> tempi) {
    if (division & 0x8000) {
      const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
      const double framesPerSecond = fps == 29 ? 29.97 : fps;
      msPerTickFixed_ = 1000.0 / (framesPerSecond * static_cast<double>(division & 0xFF));
      return;
    }
    ticksPerQuarter_ = division;
    std::stable_sort(tempi.begin(), tempi.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    segments_.push_back({0, 0.0, kDefaultTempo});
    for (const TempoChange& t : tempi) {
      const Segment& last = segments_.back();
      const double ms = last.ms + msFor(t.tick - last.tick, last.usPerQuarter);
      if (t.tick == last.tick)
        segments_.back().usPerQuarter = t.usPerQuarter;  // the later event at a tick wins
      else
        segments_.push_back({t.tick, ms, t.usPerQuarter});
    }
  }

  double ms(std::uint64_t tick) const {
    if (ticksPerQuarter_ == 0) return static_cast<double>(tick) * msPerTickFixed_;
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](std::uint64_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *(it - 1);
    return s.ms + msFor(tick - s.tick, s.usPerQuarter);
  }

 private:
  struct Segment {
    std::uint64_t tick;
    double ms;
    std::uint32_t usPerQuarter;
  };
  double msFor(std::uint64_t ticks, std::uint32_t usPerQuarter) const {
    return static_cast<double>(ticks) * usPerQuarter / (1000.0 * ticksPerQuarter_);
  }

  unsigned ticksPerQuarter_ = 0;
  double msPerTickFixed_ = 0;
  std::vector<Segment> segments_;
};

template <std::size_t N>
const Symbol* nearest(const std::array<Symbol, N>& symbols, double ms) {
  const Symbol* best = &symbols[0];
  for (const Symbol& s : symbols)
    if (std::abs(s.ms - ms) < std::abs(best->ms - ms)) best = &s;
  return best;
}

// Rests for a silence of `ms`, each the nearest to what is left, until
// nothing is nearer than a rest is; returns the time they take.
double appendRests(std::string& score, double ms) {
  double taken = 0;
  for (double left = ms; left > 0;) {
    const Symbol* r = nearest(kRestSymbols, left);
    if (left < r->ms - left) break;  // nothing at all is nearer
    score += "p@";
    score += r->text;
    score += ' ';
    taken += r->ms;
    left -= r->ms;
  }
  return taken;
}

// The melody line of one group's notes: the highest where notes overlap.
std::vector<Note> topLine(std::vector<Note> notes) {
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
    return a.start != b.start ? a.start < b.start : a.key > b.key;
  });
  std::vector<Note> line;
  for (const Note& n : notes) {
    if (!line.empty()) {
      Note& before = line.back();
      if (n.start == before.start) continue;  // a lower note of a chord
      if (before.end > n.start) {
        if (n.key < before.key) continue;  // under a higher note still sounding
        before.end = n.start;
      }
    }
    line.push_back(n);
  }
  return line;
}

}  // namespace

std::optional<std::string> melodyScore(std::string_view file) {
  if (file.size() < 14 || file.substr(0, 4) != "MThd") return std::nullopt;
  const std::uint32_t headerLength = bigEndian(file, 4, 4);
  if (headerLength < 6) return std::nullopt;
  const unsigned format = bigEndian(file, 8, 2);
  const unsigned division = bigEndian(file, 12, 2);
  if ((division & 0x7FFF) == 0 || ((division & 0x8000) && (division & 0xFF) == 0)) return std::nullopt;

  std::vector<Note> notes;
  std::vector<TempoChange> tempi;
  int tracks = 0;
  for (std::uint64_t at = 8ull + headerLength; at + 8 <= file.size();) {
    const std::string_view id = file.substr(at, 4);
    const std::uint64_t length = bigEndian(file, at + 4, 4);
    const std::uint64_t start = at + 8;
    const std::uint64_t size = std::min<std::uint64_t>(length, file.size() - start);
    if (id == "MTrk") readTrack(file.substr(start, size), tracks++, format == 0, notes, tempi);
    at = start + size;
  }
  if (tracks == 0) return std::nullopt;

  std::map<int, int> keyboardNotes;
  for (const Note& n : notes)
    if (n.key >= kLowestKey && n.key <= kHighestKey) ++keyboardNotes[n.group];
  int melody = -1;
  int most = 0;
  for (const auto& [group, count] : keyboardNotes)
    if (count > most) {
      most = count;
      melody = group;
    }
  if (melody < 0) return std::string();
  std::erase_if(notes, [melody](const Note& n) { return n.group != melody; });

  const TickClock clock(division, std::move(tempi));
  std::string score;
  double scoreMs = 0;
  for (const Note& n : topLine(std::move(notes))) {
    const double start = clock.ms(n.start);
    if (start >= kLongestMelodyMs) break;
    // Rests up to the note's start: the score's time is drawn back to the
    // file's after every rounding.
    if (start > scoreMs) scoreMs += appendRests(score, start - scoreMs);
    const Symbol* s = nearest(kNoteSymbols, clock.ms(n.end) - start);
    score += std::to_string(n.key);
    score += '@';
    score += s->text;
    score += ' ';
    scoreMs += s->ms;
  }
  score += "p@2";
  return score;
}

}  // namespace vesko
