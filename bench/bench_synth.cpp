// Start-up cost and latency of the built-in synthesizer. Rows:
//   FIGURE<TAB>name<TAB>value<TAB>unit<TAB>goal
// The audio figures need a PulseAudio server (PULSE_SERVER, as the test
// environment sets it) with a sink whose monitor parec can record.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "figure.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/synth_device.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

using bench::figure;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double rssMegabytes() { return bench::statusMegabytes("VmRSS:"); }

void send(SynthDevice& synth, std::initializer_list<unsigned char> bytes) {
  std::vector<unsigned char> m(bytes);
  synth.send(m.data(), m.size());
}

// Frames from a note-on to its first non-zero sample when the note arrives
// `offset` frames into FluidSynth's 64-frame block.
int synthBlockDelay(SynthDevice& synth, int offset) {
  std::vector<float> l(1024), r(1024);
  send(synth, {0xB0, 120, 0});
  synth.render(l.data(), r.data(), 512 - 64 + offset);  // settle, then stop `offset` into a block
  send(synth, {0x90, 60, 127});
  synth.render(l.data(), r.data(), 256);
  for (int i = 0; i < 256; ++i)
    if (l[i] != 0 || r[i] != 0) return i;
  return 256;
}

// Records the default sink's monitor with parec into `path`.
pid_t startCapture(const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    std::freopen(path.c_str(), "wb", stdout);
    execlp("parec", "parec", "-d", "@DEFAULT_MONITOR@", "--latency-msec=20", "--raw", "--format=s16le",
           "--rate=48000", "--channels=2", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stopCapture(pid_t pid) {
  kill(pid, SIGINT);
  waitpid(pid, nullptr, 0);
}

// Runs of at least 32 frames of digital silence inside a sustained organ
// note: the sink had nothing from us to play, i.e. an underrun.
int silentGaps(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> data(raw.size() / 2);
  std::memcpy(data.data(), raw.data(), data.size() * 2);
  const size_t frames = data.size() / 2;
  size_t first = frames, last = 0;
  for (size_t i = 0; i < frames; ++i)
    if (std::abs(data[2 * i]) > 300) {
      first = std::min(first, i);
      last = i;
    }
  if (first >= last) return -1;
  int gaps = 0, run = 0;
  for (size_t i = first; i < last; ++i) {
    if (data[2 * i] == 0 && data[2 * i + 1] == 0) {
      ++run;
    } else {
      if (run >= 32) ++gaps;
      run = 0;
    }
  }
  return gaps;
}

}  // namespace

int main() {
  SynthDevice::Options offline;
  offline.audio = false;
  {
    SynthDevice probe(offline);
    if (!probe.hasSoundFont()) {
      std::fprintf(stderr, "no General MIDI SoundFont installed\n");
      return 1;
    }
    std::fprintf(stderr, "SoundFont %s\n", probe.soundFontPath().c_str());
  }

  // First open of a fresh device = SoundFont load (samples load on demand).
  const double rssBefore = rssMegabytes();
  std::vector<double> loads;
  double rssAfterFirst = 0;
  for (int i = 0; i < 7; ++i) {
    SynthDevice synth(offline);
    const auto t0 = Clock::now();
    synth.open();
    loads.push_back(ms(Clock::now() - t0));
    if (i == 0) {
      send(synth, {0x90, 60, 127});  // the piano's samples come in with the first note
      std::vector<float> l(4800), r(4800);
      synth.render(l.data(), r.data(), 4800);
      rssAfterFirst = rssMegabytes();
    }
  }
  figure("synth_first_open_offline_median", median(loads), "ms", "< 400 (window with synthesizer ready)");
  figure("synth_rss_after_open", rssAfterFirst, "MB", "-");
  figure("synth_rss_added_by_open", rssAfterFirst - rssBefore, "MB", "-");

  {
    SynthDevice::Options dry = offline;
    dry.effects = false;  // no reverb tail of the previous note to mistake for the next
    SynthDevice synth(dry);
    synth.open();
    std::vector<double> delays;
    int worst = 0;
    for (int offset = 0; offset < 64; ++offset) {
      const int d = synthBlockDelay(synth, offset);
      delays.push_back(d);
      worst = std::max(worst, d);
    }
    figure("synth_block_delay_median", median(delays) * 1000.0 / offline.sampleRate, "ms", "-");
    figure("synth_block_delay_worst", worst * 1000.0 / offline.sampleRate, "ms", "-");
  }

  const SynthDevice::Options defaults;
  figure("synth_output_latency_requested", 1000.0 * defaults.latencyFrames / defaults.sampleRate, "ms", "-");

  if (!std::getenv("PULSE_SERVER")) {
    std::fprintf(stderr, "PULSE_SERVER not set: no audio figures\n");
    return 0;
  }

  // Key-to-sound = the synthesizer's block + the stream's buffer + the sink,
  // as the server reports them while a note sounds; and underruns, on an idle
  // machine and with every core busy (threads spinning alongside), for the
  // chosen buffer and its neighbours.
  const std::string capture = "/tmp/vesko-bench-synth-" + std::to_string(getpid()) + ".raw";
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int spinning : {0, cores}) {
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinners;
    for (int i = 0; i < spinning; ++i)
      spinners.emplace_back([&] {
        volatile unsigned x = 0;
        while (busy.load(std::memory_order_relaxed)) x = x * 1664525u + 1013904223u;
      });
    const std::string load = "_spinning" + std::to_string(spinning) + "of" + std::to_string(cores);
    for (int frames : {defaults.latencyFrames / 2, defaults.latencyFrames, defaults.latencyFrames * 3 / 2}) {
      SynthDevice::Options options;
      options.latencyFrames = frames;
      SynthDevice synth(options);
      const pid_t parec = startCapture(capture);
      if (!synth.open()) break;
      for (int i = 0; i < 100 && !synth.output()->connected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      send(synth, {0xC0, 19});  // church organ: holds steady while the key is down
      const long underrunsBefore = synth.output()->underruns();
      send(synth, {0x90, 60, 127});
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      long bufferUs = -1, sinkUs = -1;
      synth.output()->latency(bufferUs, sinkUs);
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      send(synth, {0x80, 60, 0});
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      const long underruns = synth.output()->underruns() - underrunsBefore;
      // The capture is of the held note only; the idle notes below are short
      // and cut off, which would count as gaps.
      stopCapture(parec);
      if (frames == defaults.latencyFrames) {
        // Once the tail has died away the synthesizer should not run at all.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        const long before = synth.synthesizedBlocks();
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        figure(("blocks_synthesized_in_2s_idle" + load).c_str(), synth.synthesizedBlocks() - before, "blocks", "0");
        // From a note-on on an idle output (idle buffer, silence queued) to the
        // output thread synthesizing it: the queued silence must be dropped
        // and the server asked again, not waited out.
        std::vector<double> wakes, firstNote;
        for (int i = 0; i < 20; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
          const long blocks = synth.synthesizedBlocks();
          const auto t0 = Clock::now();
          send(synth, {0x90, 72, 100});
          while (synth.synthesizedBlocks() == blocks && Clock::now() - t0 < std::chrono::milliseconds(500))
            std::this_thread::yield();
          wakes.push_back(ms(Clock::now() - t0));
          // The first note's whole way to the ear: its wait for synthesis
          // plus all that the server holds ahead of the speaker right after
          // (the note's own first block is in that, so this errs long).
          long woken = -1, wokenSink = -1;
          if (synth.output()->latency(woken, wokenSink)) firstNote.push_back(wakes.back() + (woken + wokenSink) / 1000.0);
          send(synth, {0xB0, 120, 0});
        }
        std::sort(wakes.begin(), wakes.end());
        figure(("idle_note_on_to_synthesis_median" + load).c_str(), median(wakes), "ms", "-");
        figure(("idle_note_on_to_synthesis_max" + load).c_str(), wakes.back(), "ms", "-");
        if (!firstNote.empty()) {
          std::sort(firstNote.begin(), firstNote.end());
          figure(("idle_note_on_to_ear_median" + load).c_str(), median(firstNote), "ms", "<= 10");
          figure(("idle_note_on_to_ear_max" + load).c_str(), firstNote.back(), "ms", "-");
        }
      }
      synth.close();
      const std::string suffix = "_" + std::to_string(frames) + "frames" + load;
      if (frames == defaults.latencyFrames) {
        figure(("key_to_sound_block_buffer_sink" + load).c_str(),
               64 * 1000.0 / defaults.sampleRate + (bufferUs + sinkUs) / 1000.0, "ms",
               spinning ? "<= 10 (stretch 5)" : "<= 10");
        figure(("output_buffer" + load).c_str(), bufferUs / 1000.0, "ms", "-");
        figure(("sink_latency" + load).c_str(), sinkUs / 1000.0, "ms", "-");
        figure(("output_thread_realtime" + load).c_str(), synth.output()->realtimeGranted() ? 1 : 0, "yes=1", "-");
      }
      figure(("underruns_reported_4s" + suffix).c_str(), underruns, "underruns", "0");
      const int gaps = silentGaps(capture);
      if (gaps >= 0) figure(("underrun_gaps_4s" + suffix).c_str(), gaps, "gaps", "0");
    }
    busy = false;
    for (auto& t : spinners) t.join();
  }
  std::remove(capture.c_str());
  return 0;
}
