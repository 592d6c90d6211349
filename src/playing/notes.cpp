/*
 * Sounds and silences notes on the MIDI output and keeps the on-screen keys' pictures in step.
 * soundNote transposes the note and keeps the sounded one as lastNote, which silenceLastNote later
 * ends; silenceNote goes through MidiThru when present, so a note a MIDI keyboard still holds
 * keeps sounding. highlightKey lights one key found by its tag and remembers it as litKey for
 * clearHighlight to restore.
 */
#include "playing/notes.h"

#include <algorithm>

#include "score/practice.h"
#include "playing/midi_thru.h"

namespace vesko {

namespace {

constexpr const char* kWhiteKey = "key_white";
constexpr const char* kWhiteKeyLit = "key_white_lit";
constexpr const char* kBlackKey = "key_black";
constexpr const char* kBlackKeyLit = "key_black_lit";

}  // namespace

void soundNote(App& app, std::uint8_t note) {
  // The sum wraps within a byte: 250 with transpose 10 sounds 4.
  const std::uint8_t n = static_cast<std::uint8_t>(note + app.st.transpose);
  app.midi.noteOn(n);
  app.st.lastNote = n;
  // Practice is given the untransposed note, the key's own tag number.
  practiceNotePlayed(app, note);
}

// A note still held on a MIDI keyboard goes on until its own note-off.
void silenceNote(App& app, std::uint8_t sounded) {
  if (app.midiThru)
    app.midiThru->noteOff(sounded);
  else
    app.midi.noteOff(sounded);
}

void silenceLastNote(App& app) { silenceNote(app, app.st.lastNote); }

namespace {

int isBlackNote(const PianoState& st, int note) {
  const auto& black = st.blackKeyNotes;
  return std::find(black.begin(), black.end(), note) != black.end() ? 1 : 0;
}

}  // namespace

void highlightKey(App& app, std::uint8_t note) {
  PianoState& st = app.st;
  const int isBlack = isBlackNote(st, note);
  clearHighlight(app);
  Ctl key = kNoControl;
  // For 0 or 255 no key is looked up, so nothing is lit and litKey becomes none.
  if (note != 0 && note != 255) key = app.tk.findByTag(app.main, note);
  if (app.tk.isCreated(key)) app.tk.setPicture(key, isBlack ? kBlackKeyLit : kWhiteKeyLit);
  st.litKey = key;
  st.litKeyIsBlack = isBlack;
}

void clearHighlight(App& app) {
  PianoState& st = app.st;
  if (app.tk.isCreated(st.litKey)) {
    // A key held on a MIDI keyboard stays lit until its own note-off.
    const int note = tagNumber(app.tk.tag(st.litKey));
    // The range check keeps the index inside the 1 to 127 notes midiHeld tracks.
    if (note <= 0 || note >= 128 || st.midiHeld[note] == 0)
      app.tk.setPicture(st.litKey, st.litKeyIsBlack ? kBlackKey : kWhiteKey);
  }
  // Called even when no key was lit, so the awaited key's light is restored after every clear.
  relightAwaitedKey(app);
}

void showHeldKey(App& app, int note, bool held) {
  const Ctl key = app.tk.findByTag(app.main, note);
  if (!app.tk.isCreated(key)) return;
  const bool black = isBlackNote(app.st, note) == 1;
  app.tk.setPicture(key, black ? (held ? kBlackKeyLit : kBlackKey) : (held ? kWhiteKeyLit : kWhiteKey));
}

void reopenMidiDevice(App& app) { app.midi.openDevice(app.tk.currentItem(app.ctl("设备名组合框"))); }

}  // namespace vesko
