#include "app/bindings.h"
#include "playing/keyboard_playing.h"
#include "playing/midi_input_playing.h"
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

void connectMidiInput(App& app) {
  if (!app.midiIn) return;
  App* a = &app;
  app.midiIn->setListener([a](const MidiInEvent& e) { midiInputEvent(*a, e); });
}

}  // namespace vesko
