#pragma once
// The whole program on the real toolkit, offscreen: one recording MIDI
// device, full mixer lines, the media player that writes down its calls.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/qt/qt_toolkit.h"
#include "support/program_harness.h"

namespace vesko::testing {

template <class Base = ::testing::Test>
class QtProgramOn : public Base {
 protected:
  QtToolkit tk{*qApp};
  ProgramHarness program{tk};
  std::unique_ptr<App>& app = program.app;

  void SetUp() override {
    program.assemble(oneDevice(std::make_unique<RecordingMidiDevice>("dev0")));
    startProgram(*app);
  }
  Ctl ctl(const char* name) const { return tk.control(app->main, name); }
};

}  // namespace vesko::testing
