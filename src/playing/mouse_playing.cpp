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

bool bringDeviceBack(App& app) {
  if (app.midi.isDeviceOpen()) return false;
  reopenMidiDevice(app);
  app.midi.setInstrument(app.tk.currentItem(app.ctl("乐器名组合框")) + 1);
  return true;
}

void pressNoteAsMouse(App& app, std::optional<int> note) {
  bringDeviceBack(app);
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
