#include "playing/keyboard_playing.h"

#include "playing/notes.h"
#include "score/recorder.h"

namespace vesko {

namespace {

bool isHeld(const PianoState& st, int c) {
  for (std::size_t i = 0; i < st.keyCodes.size(); ++i)
    if (st.keyCodes[i] == c && st.keyDown[i] == 1) return true;
  return false;
}

}  // namespace

void keyDownHandler(App& app, const Event& e) {
  PianoState& st = app.st;
  const int c = e.key;
  // A press of a key already held is its auto-repeat. It changes nothing:
  // silencing here would cut every long note at the first repeat, and
  // muting the other keys would make legato impossible while one repeats.
  if (isHeld(st, c)) return;
  st.mappedKeyDown = 0;
  // The held scan: every entry of the key goes down (Backspace has two).
  for (std::size_t i = 0; i < st.keyCodes.size(); ++i) {
    if (st.keyCodes[i] != c) continue;
    st.mappedKeyDown = 1;
    silenceLastNote(app);
    st.keyDown[i] = 1;
  }
  if (st.mappedKeyDown == 0) return;
  for (std::size_t j = 0; j < st.keyCodes.size(); ++j) {
    if (st.keyCodes[j] == c) {
      st.keyboardNote = st.keyNotes[j];
      break;
    }
  }
  highlightKey(app, static_cast<std::uint8_t>(st.keyboardNote));
  soundNote(app, static_cast<std::uint8_t>(st.keyboardNote));
  recorderKeyPressStep(app);
}

void keyUpHandler(App& app, const Event& e) {
  PianoState& st = app.st;
  const int c = e.key;
  st.mappedKeyDown = 0;
  for (std::size_t i = 0; i < st.keyCodes.size(); ++i) {
    if (st.keyCodes[i] == c && st.keyDown[i] == 1) {
      st.keyDown[i] = 0;
      st.mappedKeyDown = 1;
    }
  }
  // Every release silences, mapped key or not.
  silenceLastNote(app);
  clearHighlight(app);
  recorderKeyReleaseStep(app);
}

}  // namespace vesko
