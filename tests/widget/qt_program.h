#pragma once
// The whole program on the real toolkit, offscreen: one recording MIDI
// device, full mixer lines, the in-memory media player.
#include <gtest/gtest.h>

#include <QApplication>

#include "../unit/app_fixture.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko::testing {

template <class Base = ::testing::Test>
class QtProgramOn : public Base {
 protected:
  QtToolkit tk{*qApp};
  std::shared_ptr<MidiLog> log = std::make_shared<MidiLog>();
  std::unique_ptr<MidiOut> midi;
  TestMixer mixer;
  TestMedia media;
  std::unique_ptr<App> app;

  void SetUp() override {
    std::vector<std::unique_ptr<MidiDevice>> devices;
    devices.push_back(std::make_unique<RecordingMidiDevice>("dev0", log));
    midi = std::make_unique<MidiOut>(std::move(devices));
    mixer.addFullLines();
    app = std::make_unique<App>(tk, *midi, mixer, media);
    startProgram(*app);
  }
  Ctl ctl(const char* name) const { return tk.control(app->main, name); }
};

}  // namespace vesko::testing
