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
  // One voice: when a mouse or MIDI note took lastNote after the previous
  // key's note started, the silencing above missed the key's note.
  if (st.soundingKey != 0 && st.soundingKeyNote != st.lastNote) silenceNote(app, st.soundingKeyNote);
  highlightKey(app, static_cast<std::uint8_t>(st.keyboardNote));
  soundNote(app, static_cast<std::uint8_t>(st.keyboardNote));
  st.soundingKey = c;
  st.soundingKeyNote = st.lastNote;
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
  // Only the key that started the sounding note ends it: in a legato run
  // the earlier key comes up while the later one still sounds, and Shift or
  // any other key may come and go under a held note. Losing the focus
  // delivers the releases of the keys still held, so it ends the note too.
  if (st.mappedKeyDown == 1 && c == st.soundingKey) {
    silenceNote(app, st.soundingKeyNote);
    clearHighlight(app);
    st.soundingKey = 0;
  }
  recorderKeyReleaseStep(app);
}

}  // namespace vesko
