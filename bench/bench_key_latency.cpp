// Key event received by the Qt toolkit to the note-on reaching the device:
// the whole program on the real toolkit (offscreen), key events built as X11
// gives them (scan codes), a device that notes when each message arrives.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <chrono>
#include <vector>

#include "figure.h"
#include "platform/headless/recording_midi_device.h"
#include "platform/qt/qt_toolkit.h"
#include "support/program_harness.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

class StampingDevice : public RecordingMidiDevice {
 public:
  StampingDevice() : RecordingMidiDevice("stamp") {}
  void send(const unsigned char* bytes, std::size_t size) override {
    if (size == 3 && (bytes[0] & 0xF0) == 0x90) lastNoteOn = Clock::now();
  }
  Clock::time_point lastNoteOn{};
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QtToolkit tk(qapp);
  testing::ProgramHarness program(tk);
  auto device = std::make_unique<StampingDevice>();
  StampingDevice* stamp = device.get();
  App& app = program.assemble(testing::oneDevice(std::move(device)));
  startProgram(app);
  QWidget* window = tk.windowWidget(app.main);
  QTest::qWait(50);

  const quint32 scanCodes[] = {24, 25, 26, 27, 28, 29, 30};  // Q to U
  std::vector<double> latencies;
  quint64 timestamp = 1000;
  for (int i = 0; i < 500; ++i) {
    const quint32 sc = scanCodes[i % 7];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, sc, 0, 0);
    press.setTimestamp(timestamp += 50);
    const auto before = Clock::now();
    QApplication::sendEvent(window, &press);
    latencies.push_back(std::chrono::duration<double, std::micro>(stamp->lastNoteOn - before).count() / 1000.0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, sc, 0, 0);
    release.setTimestamp(timestamp += 50);
    QApplication::sendEvent(window, &release);
    QTest::qWait(12);  // lets the held-back release go out
  }
  bench::figure("key event to note-on, p50 (500 keystrokes)", bench::percentile(latencies, 0.5), "ms", "");
  bench::figure("key event to note-on, p99", bench::percentile(latencies, 0.99), "ms", "< 0.2 ms");
  return 0;
}
