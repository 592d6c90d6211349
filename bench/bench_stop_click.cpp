// Time the user-interface thread spends on a 停止播放 click, on the real
// toolkit (offscreen) with the real synthesizer, its audio output and the
// media player: the click closes and reopens device 0 each time. Needs the
// test environment's sound server for the output to be live (bench/run.sh).
#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "figure.h"
#include "real_program.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/synth_device.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  bench::RealProgram real(qapp);
  if (!real.canSound()) return 1;
  App& app = real.start();
  QtToolkit& tk = real.tk;
  SystemMidi& midi = real.midi;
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
  using bench::figure;
  using bench::percentile;
  figure("停止播放 click on the UI thread, p50 (100 clicks)", percentile(times, 0.5), "ms", "");
  figure("停止播放 click on the UI thread, p99", percentile(times, 0.99), "ms", "< 20");
  figure("停止播放 click on the UI thread, max", percentile(times, 1), "ms", "");
  if (PulseOutput* out = midi.synth->output())
    figure("underruns during 100 stop clicks", static_cast<double>(out->underruns()), "underruns", "0");
  return 0;
}
