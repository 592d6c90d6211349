#pragma once
// The whole program on the real toolkit (offscreen) playing into one
// device, for the benchmarks that time a path through the handlers.
#include <QApplication>
#include <memory>
#include <utility>
#include <vector>

#include "../tests/unit/test_doubles.h"
#include "app/app.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko::bench {

// The program with its main window loaded; full mixer lines and the
// in-memory media player, so that only the device's own work is timed.
struct OffscreenProgram {
  explicit OffscreenProgram(std::unique_ptr<MidiDevice> device) : midi(devicesOf(std::move(device))) {
    mixer.addFullLines();
  }
  void start() { startProgram(app); }

  QtToolkit tk{*qApp};
  MidiOut midi;
  testing::TestMixer mixer;
  testing::TestMedia media;
  App app{tk, midi, mixer, media};

 private:
  static std::vector<std::unique_ptr<MidiDevice>> devicesOf(std::unique_ptr<MidiDevice> device) {
    std::vector<std::unique_ptr<MidiDevice>> devices;
    devices.push_back(std::move(device));
    return devices;
  }
};

}  // namespace vesko::bench
