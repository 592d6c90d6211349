#include "playing/mouse_playing.h"

#include "playing/notes.h"
#include "score/recorder.h"

namespace vesko {

void keyMousePressed(App& app, const Event&) {
  WindowToolkit& tk = app.tk;
  // A key's tag holds its note; a press that finds no key plays no note.
  const Ctl key = tk.eventControl();
  if (tk.isCreated(key))
    pressNoteAsMouse(app, tagNumber(tk.tag(key)));
  else
    pressNoteAsMouse(app, std::nullopt);
}

void keyMouseReleased(App& app, const Event&) { releaseNoteAsMouse(app); }

void pressNoteAsMouse(App& app, std::optional<int> note) {
  // After the media player took the device, the next press brings the
  // keyboard's own device back, with the instrument the list shows.
  if (!app.midi.isDeviceOpen()) {
    reopenMidiDevice(app);
    app.midi.setInstrument(app.tk.currentItem(app.ctl("乐器名组合框")) + 1);
  }
  // The key shows its own pressed picture; nothing is lit or silenced.
  if (note) soundNote(app, static_cast<std::uint8_t>(*note));
  // A recording takes the press as a note, 0 for none.
  recorderMousePressStep(app, note.value_or(0));
}

void releaseNoteAsMouse(App& app) {
  silenceLastNote(app);
  recorderMouseReleaseStep(app);
}

}  // namespace vesko
