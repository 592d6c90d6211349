#include "app/bindings.h"
#include "playing/keyboard_playing.h"
#include "playing/midi_input_playing.h"
#include "playing/midi_thru.h"
#include "playing/mouse_playing.h"

namespace vesko {

std::vector<Binding> playingBindings() {
  return {
      {kMainWindow, "", EventKind::KeyPressed, keyDownHandler},
      {kMainWindow, "", EventKind::KeyReleased, keyUpHandler},
      {kMainWindow, "琴键1", EventKind::LeftPressed, keyMousePressed},
      {kMainWindow, "琴键1", EventKind::LeftReleased, keyMouseReleased},
  };
}

// A note from a MIDI keyboard sounds on the input's thread, then lights its
// key and is recorded on the window's.
void connectMidiInput(App& app) {
  if (!app.midiIn) return;
  App* a = &app;
  auto thru = app.midiThru = std::make_shared<MidiThru>(app.midi, app.st);
  app.midiIn->setSounder([thru](const MidiInEvent& e) { thru->play(e); });
  app.midiIn->setListener([a](const MidiInEvent& e) { midiInputEvent(*a, e); });
}

}  // namespace vesko
