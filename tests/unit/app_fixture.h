#pragma once
// The whole program on the headless toolkit: recording MIDI devices, memory
// mixer lines, the media player that writes down its calls, a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/headless/headless_toolkit.h"
#include "support/program_harness.h"

namespace vesko::testing {

class ProgramTest : public ::testing::Test {
 protected:
  HeadlessToolkit tk;
  ProgramHarness program{tk};
  std::shared_ptr<MidiLog> log = std::make_shared<MidiLog>();
  std::unique_ptr<App>& app = program.app;
  std::unique_ptr<MidiOut>& midi = program.midi;
  FakeMediaPlayer& media = program.media;
  std::vector<std::string> startupSent;    // what the start-up sequence sent
  std::vector<std::string> startupEvents;  // and did to the devices

  // Starts the program as its entry does, without running a message loop,
  // over `devices` recording devices "dev0", "dev1", ...
  void start(const MixerLines& lines = {}, int devices = 2, MidiInService* midiIn = nullptr) {
    program.assemble(recordingDevices(devices, log), lines);
    app->midiIn = midiIn;
    startProgram(*app);
    startupSent = log->hex();
    startupEvents = log->events;
    log->clear();
  }

  Ctl ctl(const char* name) const { return tk.control(app->main, name); }
  Ctl key(int note) const { return tk.findByTag(app->main, note); }
  PianoState& st() { return app->st; }
  std::vector<std::string> sent() const { return log->hex(); }
  MemoryLineState& line(int componentType) { return program.line(componentType); }
};

}  // namespace vesko::testing
