#include "playing/midi_input_playing.h"

#include <algorithm>

#include "playing/midi_thru.h"
#include "playing/mouse_playing.h"
#include "playing/notes.h"
#include "score/practice.h"
#include "score/recorder.h"

namespace vesko {

namespace {

constexpr int kLowestKey = 36;
constexpr int kHighestKey = 96;

bool hasKey(int note) { return note >= kLowestKey && note <= kHighestKey; }

void pressMidiNote(App& app, const MidiInEvent& e) {
  PianoState& st = app.st;
  // Note 0 would record as "0@", which the recorder takes for no note and
  // never closes; no keyboard sends it.
  if (e.note <= 0 || e.note > 127) return;
  // The note went nowhere while the media player had the device.
  if (bringDeviceBack(app) && app.midiThru) app.midiThru->replay();
  st.midiHeld[e.note] = e.source + 1;
  if (hasKey(e.note)) showHeldKey(app, e.note, true);
  recorderMidiPressStep(app, e.note, e.atMs);
  // Practice takes the note as a key played; a chord holding the awaited
  // note plays it.
  practiceNotePlayed(app, e.note);
}

void releaseMidiNote(App& app, int note) {
  PianoState& st = app.st;
  st.midiHeld[note] = 0;
  // A held computer key keeps the light it gave the same key.
  const bool computerKeyLit = app.tk.findByTag(app.main, note) == st.litKey &&
                              std::find(st.keyDown.begin(), st.keyDown.end(), 1) != st.keyDown.end();
  if (hasKey(note) && !computerKeyLit) showHeldKey(app, note, false);
  recorderMidiReleaseStep(app, note);
}

}  // namespace

void midiInputEvent(App& app, const MidiInEvent& e) {
  using Type = MidiInEvent::Type;
  PianoState& st = app.st;
  switch (e.type) {
    case Type::NoteOn:
      if (e.velocity > 0) {
        pressMidiNote(app, e);
        return;
      }
      [[fallthrough]];
    case Type::NoteOff:
      // Only the source that holds a note ends it, as only its note-off was sounded.
      if (e.note > 0 && e.note <= 127 && st.midiHeld[e.note] == e.source + 1) releaseMidiNote(app, e.note);
      return;
    case Type::SourceGone:
      for (int note = 1; note <= 127; ++note)
        if (st.midiHeld[note] == e.source + 1) releaseMidiNote(app, note);
      return;
    case Type::Controller:
    case Type::PitchBend: return;
  }
}

}  // namespace vesko
