#pragma once
// The whole program on the real toolkit with the real synthesizer, its audio
// output and the real media player, for the benches that time what a user's
// click costs. The caller makes the QApplication (offscreen) first.
#include <QApplication>
#include <cstdio>

#include "app/app.h"
#include "platform/fluidsynth/midi_file_player.h"
#include "platform/fluidsynth/synth_device.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/system_midi.h"
#include "support/program_harness.h"

namespace vesko::bench {

struct RealProgram {
  explicit RealProgram(QApplication& qapp) : tk(qapp), midi(makeSystemMidi()), program(tk) {}

  // False, said on stderr, when no General MIDI SoundFont is installed.
  bool canSound() const {
    if (midi.synth->hasSoundFont()) return true;
    std::fprintf(stderr, "no General MIDI SoundFont installed\n");
    return false;
  }
  App& start() {
    App& app = program.assemble(*midi.out, player);
    startProgram(app);
    return app;
  }

  QtToolkit tk;
  SystemMidi midi;
  MidiFilePlayer player;
  testing::ProgramHarness program;
};

}  // namespace vesko::bench
