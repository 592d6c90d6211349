#pragma once
#include "platform/window_toolkit.h"

namespace vesko {

// Playing along with a score (跟弹): the engine waits at each note that the
// on-screen keyboard shows until the learner plays it.
struct PracticeState {
  bool active = false;  // the score playing now is played along with
  int awaited = 0;      // the note waited for; 0: none
  Ctl awaitedKey = kNoControl;
  int awaitedIsBlack = 0;
  int awaitedPeriod = 0;  // the period of the awaited note's token
  int programNote = -1;   // a note the engine sounded itself (off the keyboard); -1: none
  int notesPlayed = 0;
  int wrongKeys = 0;
  double startMs = 0;  // on the toolkit's clock
};

}  // namespace vesko
