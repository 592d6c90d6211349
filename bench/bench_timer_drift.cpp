// Timer drift and jitter of the Qt toolkit: 200 ticks, the period changed
// in every tick (50 ms and 60 ms in turn), as the playback engine does.
// Each tick's error is its time against the due time the schedule gives.
#include <QApplication>
#include <cmath>
#include <vector>

#include "figure.h"
#include "platform/qt/qt_toolkit.h"

using namespace vesko;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QtToolkit tk(app);
  WindowDef def;
  def.name = "bench";
  def.width = 10;
  def.height = 10;
  ControlDef timer;
  timer.name = "t";
  timer.kind = Kind::Timer;
  def.controls.push_back(timer);
  const Win w = tk.loadWindow(def, false);
  const Ctl t = tk.control(w, "t");

  constexpr int kTicks = 200;
  std::vector<double> errors;
  double start = 0, due = 0;
  int period = 50;
  tk.setEventHandler([&](const Event& e) {
    if (e.kind != EventKind::TimerTick) return;
    const double now = tk.nowMs() - start;
    errors.push_back(now - due);
    if (static_cast<int>(errors.size()) == kTicks) {
      tk.setPeriod(t, 0);
      tk.endProgram();
      return;
    }
    period = period == 50 ? 60 : 50;
    tk.setPeriod(t, period);
    due += period;
  });
  start = tk.nowMs();
  due = period;
  tk.setPeriod(t, period);
  tk.runMessageLoop();

  std::vector<double> sizes(errors);
  double mean = 0;
  for (double& e : sizes) mean += e = std::abs(e);
  mean /= sizes.size();
  using bench::figure;
  using bench::percentile;
  figure("timer tick error, mean (200 ticks, period changed every tick)", mean, "ms", "");
  figure("timer tick error, p99", percentile(sizes, 0.99), "ms", "");
  figure("timer tick error, max", percentile(sizes, 1), "ms", "");
  figure("timer cumulative drift after 200 ticks", errors.back(), "ms", "< 2 ms");
  return 0;
}
