#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_toolkit.h"
#include "score/practice_state.h"

namespace vesko {

// The numbered-notation display: the digit line shown in 乐谱 and the four
// lines of octave dots around it.
struct NotationLines {
  std::string digits;  // 乐谱
  std::string high2;   // 高2
  std::string high1;   // 高1
  std::string low1;    // 低1
  std::string low2;    // 低2
};

// A field that the MIDI input's thread reads while the handlers write it:
// reads and writes are atomic, and it copies like the plain value it holds.
template <class T>
class SharedValue {
 public:
  SharedValue(T v = T{}) : v_(v) {}
  SharedValue(const SharedValue& o) : v_(T(o)) {}
  SharedValue& operator=(const SharedValue& o) { return *this = T(o); }
  SharedValue& operator=(T v) {
    v_.store(v, std::memory_order_relaxed);
    return *this;
  }
  operator T() const { return v_.load(std::memory_order_relaxed); }

 private:
  std::atomic<T> v_;
};

// Everything the handlers share. Texts are byte strings; arrays that the
// program indexes by note or keyboard position keep index 0 unused so that
// slot n is note n.
struct PianoState {
  int recordingOn = 0;
  int mappedKeyDown = 0;
  int keyboardNote = 0;
  std::array<std::string, 256> durationSlots{};  // slots 1 to 255
  std::string scoreText;
  std::uint8_t lastNote = 0;
  int knobDragging = 0;
  int knobDragY = 0;
  int playMode = 0;
  int timedNote = 0;
  std::vector<int> keyCodes;
  std::vector<int> keyNotes;
  std::vector<int> keyDown;
  Ctl litKey = kNoControl;
  int litKeyIsBlack = 0;
  int closedByPress = 0;
  int mediaPaused = 0;
  NotationLines notationLines;
  std::string importedScore;
  int mediaPlaying = 0;
  SharedValue<std::uint8_t> transpose = 0;  // MIDI keyboards' notes are transposed on their own thread
  std::vector<std::string> playTokens;
  std::vector<int> blackKeyNotes;
  int transposeChanged = 0;
  int playPos = 0;
  std::vector<int> whiteKeyNotes;
  std::array<Ctl, 72> keyButtons{};  // by keyboard position 1 to 71
  int waveLevel = 0;
  std::vector<int> waveBars;
  // Notes held on MIDI keyboards, before transposition: the source that
  // holds each (its number + 1), 0 for none.
  std::array<int, 128> midiHeld{};
  // The recorded MIDI note: begun and not yet closed by its own release;
  // when its chord began (MidiInEvent::atMs).
  int midiTimedOpen = 0;
  double midiChordMs = 0;
  // scoreText as it was last saved; a recording that differs is not saved.
  std::string savedScore;
  // The computer key whose press sounds the keyboard's note (0: none) and
  // the note it sent, transposed: only that key's release ends it.
  int soundingKey = 0;
  std::uint8_t soundingKeyNote = 0;
  PracticeState practice;
};

void initProgramState(PianoState& st);
void releaseProgramState(PianoState& st);

}  // namespace vesko
