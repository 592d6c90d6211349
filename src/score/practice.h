#pragma once
#include <string>
#include <string_view>

#include "app/app.h"

namespace vesko {

// 跟弹: with it checked, 播放 plays the score along with the learner. At
// each note token whose note has a key, the engine stops 时钟2, lights that
// key in its own colour and shows the note, and waits; the learner's press
// of that key (computer key, mouse or MIDI keyboard, before transposition)
// sounds as live playing and lets the engine go on at the score's timing.
// Other keys sound and are counted as wrong. Notes without a key are played
// by the engine itself. The end of the score tells the learner how it went.

inline constexpr const char* kPracticeButton = "跟弹";
inline constexpr const char* kWhiteKeyAwaited = "key_white_await";
inline constexpr const char* kBlackKeyAwaited = "key_black_await";

// At every start of playback: the score is played along with when 跟弹 is
// checked. Counting starts afresh unless a practice was only paused.
void beginPractice(App& app);

// A note token is due. True when the learner is to play it: the engine now
// waits. False for a note the engine plays itself (no key shows it, or the
// score is not played along with).
bool awaitNote(App& app, int note, int period);

// The tick's silencing while playing along: only the note the engine
// sounded itself; the learner's notes end when the learner lets go.
void silenceProgramNote(App& app);

// Every live note as it sounds, before transposition (keyboard, mouse, MIDI).
void practiceNotePlayed(App& app, int note);

// Puts the awaited key's own light back, after a highlight was cleared.
void relightAwaitedKey(App& app);

// 播放 unchecked while waiting: the wait is dropped and the note will be
// waited for again when playback goes on.
void pausePractice(App& app);

// The end of the score: the result box. Stopped: nothing to tell.
void finishPractice(App& app);
void stopPractice(App& app);

// The result in words, for the end of a score played along with.
std::string practiceResultText(int notesPlayed, int wrongKeys, double ms);

// 播放 with 跟弹 checked on a MIDI file that is not in the writer's layout:
// its melody becomes the score and is played along with. A file that is
// no MIDI file, or has no melody, is refused with a message.
void playMelodyOf(App& app, std::string_view file);

}  // namespace vesko
