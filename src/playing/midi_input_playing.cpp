#include "playing/midi_input_playing.h"

#include "playing/mouse_playing.h"
#include "playing/notes.h"

namespace vesko {

namespace {

constexpr int kLowestKey = 36;
constexpr int kHighestKey = 96;

bool hasKey(int note) { return note >= kLowestKey && note <= kHighestKey; }

void releaseMidiNote(App& app) {
  const int note = app.st.midiNote;
  releaseNoteAsMouse(app);
  // A note without a key lit nothing, so a key lit by playback stays lit.
  if (hasKey(note)) clearHighlight(app);
  app.st.midiNote = 0;
}

}  // namespace

void midiInputEvent(App& app, const MidiInEvent& e) {
  PianoState& st = app.st;
  const int note = e.note;
  // Note 0 would record as "0@", which the recorder takes for no note and
  // never closes; no keyboard sends it.
  if (note <= 0 || note > 127) return;
  if (e.type == MidiInEvent::Type::NoteOn && e.velocity > 0) {
    // The same note again without a note-off between comes from one
    // keyboard reaching us twice (through JACK and the sequencer alike).
    if (note == st.midiNote) return;
    if (st.midiNote != 0) releaseMidiNote(app);
    // Sound first: the key's picture can wait a fraction of a millisecond.
    pressNoteAsMouse(app, note);
    if (hasKey(note)) highlightKey(app, static_cast<std::uint8_t>(note));
    st.midiNote = note;
    return;
  }
  if (note == st.midiNote) releaseMidiNote(app);
}

}  // namespace vesko
