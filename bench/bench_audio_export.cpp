// Saving a recording as sound: how many times faster than real time a
// ten-minute recording renders and is written, and the memory that takes.
// Rows: FIGURE<TAB>name<TAB>value<TAB>unit<TAB>goal
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "figure.h"
#include "platform/fluidsynth/audio_render.h"
#include "score/note_schedule.h"
#include "score/score_text.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

using bench::figure;

double peakRssMegabytes() { return bench::statusMegabytes("VmHWM:"); }

// A recording as the recorder writes it: a melody over two octaves with the
// recorder's durations, some notes repeated, about ten minutes long.
std::string tenMinuteRecording() {
  const char* symbols[] = {"8", "4", "4.", "2", "8", "4", "2.", "1"};
  const int steps[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};
  std::string score;
  int ms = 0, i = 0;
  while (ms < 600000) {
    const char* symbol = symbols[i % 8];
    score += std::to_string(48 + steps[(i * 5) % 15]) + "@" + symbol + " ";
    ms += tokenPeriod(TokenKind::Note, symbol);
    ++i;
  }
  return score;
}

}  // namespace

int main() {
  const NoteSchedule schedule = scheduleScore(tenMinuteRecording() + "p@2");
  const auto dir = std::filesystem::temp_directory_path() / ("vesko-bench-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Format { const char* figure; AudioFormat format; const char* file; };
  const Format formats[] = {
      {"save as sound, 10-minute recording, WAV: speed", AudioFormat::Wav, "a.wav"},
      {"save as sound, 10-minute recording, FLAC: speed", AudioFormat::Flac, "a.flac"},
      {"save as sound, 10-minute recording, Ogg Vorbis: speed", AudioFormat::OggVorbis, "a.ogg"},
  };
  const double seconds = static_cast<double>(schedule.endMs) / 1000.0;
  for (const Format& f : formats) {
    std::vector<double> speeds, cpuSpeeds;
    for (int run = 0; run < 3; ++run) {
      std::atomic<bool> cancel{false};
      std::atomic<double> progress{0};
      const auto t0 = Clock::now();
      const std::clock_t c0 = std::clock();
      const RenderOutcome outcome =
          renderAudioFile({schedule, 1, f.format, (dir / f.file).string(), {}}, cancel, progress);
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
      if (outcome != RenderOutcome::Written) {
        std::fprintf(stderr, "render failed\n");
        return 1;
      }
      speeds.push_back(seconds / took);
      cpuSpeeds.push_back(seconds / cpu);
    }
    std::sort(speeds.begin(), speeds.end());
    std::sort(cpuSpeeds.begin(), cpuSpeeds.end());
    figure(f.figure, speeds[1], "x real time (median of 3)", ">= 100");
    // The same by the processor time of all the render's threads (the
    // synthesizer's and the writer's together): the speed with one core to
    // itself, and what a shared, busy machine leaves out of the figure above.
    figure((std::string(f.figure) + " by CPU time").c_str(), cpuSpeeds[1], "x real time (median of 3)", "-");
  }
  figure("save as sound: peak memory of the process", peakRssMegabytes(), "MB", "-");
  std::filesystem::remove_all(dir);
  return 0;
}
