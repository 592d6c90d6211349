// Time the user-interface thread spends on a 停止播放 click, on the real
// toolkit (offscreen) with the real synthesizer, its audio output and the
// media player: the click closes and reopens device 0 each time. Needs the
// test environment's sound server for the output to be live (bench/run.sh).
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "../tests/unit/test_doubles.h"
#include "app/app.h"
#include "platform/fluidsynth/midi_file_player.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/synth_device.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/system_midi.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QtToolkit tk(qapp);
  SystemMidi midi = makeSystemMidi();
  if (!midi.synth->hasSoundFont()) {
    std::fprintf(stderr, "no General MIDI SoundFont installed\n");
    return 1;
  }
  testing::TestMixer mixer;
  mixer.addFullLines();
  MidiFilePlayer player;
  App app(tk, *midi.out, mixer, player);
  startProgram(app);
  QTest::qWait(1500);
  std::fprintf(stderr, "output %s\n",
               midi.synth->output() && midi.synth->output()->connected() ? "connected" : "not connected");

  QWidget* stop = tk.widgetOf(app.ctl("停止播放"));
  if (!stop) return 1;
  std::vector<double> times;
  for (int i = 0; i < 100; ++i) {
    midi.out->noteOn(60 + i % 12);  // something sounding for the click to silence
    const auto before = Clock::now();
    QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(stop->width() / 2, stop->height() / 2));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    QTest::qWait(i % 10 == 0 ? 200 : 20);  // quick clicks and a few apart
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
  std::printf("FIGURE\t停止播放 click on the UI thread, p50 (100 clicks)\t%.3f\tms\t\n", at(0.5));
  std::printf("FIGURE\t停止播放 click on the UI thread, p99\t%.3f\tms\t< 20\n", at(0.99));
  std::printf("FIGURE\t停止播放 click on the UI thread, max\t%.3f\tms\t\n", times.back());
  if (PulseOutput* out = midi.synth->output())
    std::printf("FIGURE\tunderruns during 100 stop clicks\t%ld\tunderruns\t0\n", out->underruns());
  return 0;
}
