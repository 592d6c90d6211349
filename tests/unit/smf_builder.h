#pragma once
// Standard MIDI Files put together from their events, for tests that read
// files of other programs.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vesko::testing::smf {

inline std::string varLength(std::uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

inline std::string bytes(std::initializer_list<int> b) {
  std::string out;
  for (int x : b) out.push_back(static_cast<char>(x));
  return out;
}

// One event: its delta time and its bytes (a status may be left out for running status).
struct Event {
  std::uint32_t delta;
  std::string data;
};

inline Event on(std::uint32_t delta, int channel, int key, int velocity = 100) {
  return {delta, bytes({0x90 | channel, key, velocity})};
}
inline Event off(std::uint32_t delta, int channel, int key) { return {delta, bytes({0x80 | channel, key, 0})}; }
inline Event tempo(std::uint32_t delta, std::uint32_t usPerQuarter) {
  return {delta, bytes({0xFF, 0x51, 3, static_cast<int>(usPerQuarter >> 16), static_cast<int>(usPerQuarter >> 8 & 0xFF),
                        static_cast<int>(usPerQuarter & 0xFF)})};
}

inline std::string chunk(const char* id, const std::string& body) {
  const auto n = static_cast<std::uint32_t>(body.size());
  return id + bytes({static_cast<int>(n >> 24), static_cast<int>(n >> 16 & 0xFF), static_cast<int>(n >> 8 & 0xFF),
                     static_cast<int>(n & 0xFF)}) +
         body;
}

// A track chunk of the events, closed by the end-of-track event.
inline std::string track(const std::vector<Event>& events) {
  std::string body;
  for (const Event& e : events) body += varLength(e.delta) + e.data;
  return chunk("MTrk", body + bytes({0, 0xFF, 0x2F, 0}));
}

inline std::string file(int format, int division, const std::vector<std::string>& tracks) {
  const int n = static_cast<int>(tracks.size());
  std::string out = chunk("MThd", bytes({0, format, n >> 8, n & 0xFF, division >> 8, division & 0xFF}));
  for (const std::string& t : tracks) out += t;
  return out;
}

}  // namespace vesko::testing::smf
