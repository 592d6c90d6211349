// Plays a MIDI file through the real audio output for a while and prints
// "length L" then one "t position" line every 100 ms of wall time:
//   media_player_probe file.mid [milliseconds]
// Prints "refused: why" when the file cannot be opened.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/fluidsynth/midi_file_player.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int total = argc > 2 ? std::atoi(argv[2]) : 1000;
  vesko::MidiFilePlayer player;
  if (!player.open(argv[1])) {
    std::printf("refused: %s\n", player.lastError().c_str());
    return 0;
  }
  std::printf("length %d\n", player.length());
  // The output connects on its own thread, and a null sink that has just
  // got a new stream pauses for over a second before it pulls at its real
  // rate: the song starts after that, so that its pace is what is measured.
  if (const char* wait = std::getenv("PROBE_SETTLE_MS")) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(wait)));
  player.play(-1);
  auto start = std::chrono::steady_clock::now();
  for (int t = 100; t <= total; t += 100) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(t));
    std::printf("%d %d\n", t, player.position());
    std::fflush(stdout);
  }
  player.close();
  return 0;
}
