/*
 * Runs playing along with a score. Each playback tick hands a due note to awaitNote, which stops
 * 时钟2 and gives that key its awaited picture. practiceNotePlayed then counts every live press, and
 * the right note restarts 时钟2 at the stored period. All of the state lives in app.st.practice.
 * beginPractice must run at each start of playback. pausePractice, stopPractice and finishPractice
 * end a wait or a session, and practiceResultText words the counts and the elapsed time.
 */
#include "score/practice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/midi_melody.h"
#include "playing/notes.h"
#include "score/play_commands.h"
#include "score/playback.h"

namespace vesko {

namespace {

constexpr int kLowestKey = 36;
constexpr int kHighestKey = 96;

// Notes outside 36 to 96 have no on-screen key and are played by the engine itself.
bool hasKey(int note) { return note >= kLowestKey && note <= kHighestKey; }

// Does nothing to a key control that isCreated rejects.
void setKeyPicture(App& app, Ctl key, bool black, bool awaited) {
  if (!app.tk.isCreated(key)) return;
  const char* picture = awaited ? (black ? kBlackKeyAwaited : kWhiteKeyAwaited) : (black ? "key_black" : "key_white");
  app.tk.setPicture(key, picture);
}

// Ends the wait. The key keeps the pressed light when the press lit it;
// otherwise (the mouse, a pause) it goes back to its plain picture.
void leaveWait(App& app) {
  PracticeState& p = app.st.practice;
  if (p.awaited == 0) return;
  const bool black = p.awaitedIsBlack == 1;
  // Only the awaited picture is put back to plain; a key a press has relit keeps its pressed
  // picture.
  if (app.tk.isCreated(p.awaitedKey) && app.tk.picture(p.awaitedKey) == (black ? kBlackKeyAwaited : kWhiteKeyAwaited))
    setKeyPicture(app, p.awaitedKey, black, false);
  p.awaited = 0;
  p.awaitedKey = kNoControl;
}

}  // namespace

void beginPractice(App& app) {
  PracticeState& p = app.st.practice;
  const bool along = app.tk.checked(app.ctl(kPracticeButton));
  // Counters reset only when turning on from inactive, so a resumed practice keeps counting.
  if (along && !p.active) {
    p.notesPlayed = 0;
    p.wrongKeys = 0;
    p.startMs = app.tk.nowMs();
  }
  p.active = along;
  p.awaited = 0;
  p.awaitedKey = kNoControl;
  p.programNote = -1;
}

bool awaitNote(App& app, int note, int period) {
  PracticeState& p = app.st.practice;
  if (!p.active) return false;
  if (!hasKey(note)) {
    // Remembered so that silenceProgramNote can end it at the next tick.
    p.programNote = note;
    return false;
  }
  // Stopping 时钟2 halts playback until the right key is pressed.
  app.tk.setPeriod(app.ctl("时钟2"), 0);
  const auto& black = app.st.blackKeyNotes;
  p.awaited = note;
  p.awaitedPeriod = period;
  p.awaitedKey = app.tk.findByTag(app.main, note);
  // A note counts as black only if it is listed in blackKeyNotes.
  p.awaitedIsBlack = std::find(black.begin(), black.end(), note) != black.end() ? 1 : 0;
  setKeyPicture(app, p.awaitedKey, p.awaitedIsBlack == 1, true);
  return true;
}

void silenceProgramNote(App& app) {
  PracticeState& p = app.st.practice;
  if (p.programNote < 0) return;
  app.midi.noteOff(p.programNote);
  p.programNote = -1;
}

void practiceNotePlayed(App& app, int note) {
  PianoState& st = app.st;
  PracticeState& p = st.practice;
  // A press while no note is due is neither right nor wrong: the note is
  // waited for when its time comes.
  if (!p.active || p.awaited == 0) return;
  if (note != p.awaited) {
    // The wait goes on after a wrong key.
    ++p.wrongKeys;
    return;
  }
  ++p.notesPlayed;
  st.waveLevel = note;
  leaveWait(app);
  // Playback resumes at the awaited token's own period.
  app.tk.setPeriod(app.ctl("时钟2"), p.awaitedPeriod);
}

void relightAwaitedKey(App& app) {
  const PracticeState& p = app.st.practice;
  if (p.awaited != 0) setKeyPicture(app, p.awaitedKey, p.awaitedIsBlack == 1, true);
}

void pausePractice(App& app) {
  PianoState& st = app.st;
  if (st.practice.awaited == 0) return;
  // leaveWait clears awaited, so the playPos step below runs once per wait.
  leaveWait(app);
  // The tick that began the wait has counted the note as played.
  --st.playPos;
}

void finishPractice(App& app) {
  PracticeState& p = app.st.practice;
  if (!p.active) return;
  p.active = false;
  p.programNote = -1;
  // Elapsed time is measured from the startMs that beginPractice set.
  app.tk.messageBox(practiceResultText(p.notesPlayed, p.wrongKeys, app.tk.nowMs() - p.startMs), kMbInformation);
}

void stopPractice(App& app) {
  PracticeState& p = app.st.practice;
  leaveWait(app);
  p.active = false;
  p.programNote = -1;
}

std::string practiceResultText(int notesPlayed, int wrongKeys, double ms) {
  // Time is rounded to tenths of a second; 83456 ms gives 835 tenths, 1 minute, printed as "1 分
  // 23.5 秒". A negative time prints as "0.0 秒".
  const long tenths = std::lround(std::max(ms, 0.0) / 100.0);
  const long minutes = tenths / 600;
  char time[48];
  if (minutes > 0)
    std::snprintf(time, sizeof time, "%ld 分 %ld.%ld 秒", minutes, tenths % 600 / 10, tenths % 10);
  else
    std::snprintf(time, sizeof time, "%ld.%ld 秒", tenths / 10, tenths % 10);
  return "跟弹结束：弹对 " + std::to_string(notesPlayed) + " 个音，错键 " + std::to_string(wrongKeys) + " 次，用时 " +
         time + "。";
}

void playMelodyOf(App& app, std::string_view file) {
  const std::optional<std::string> melody = melodyScore(file);
  // An unreadable file gets an error and a file with no melody gets a warning; both leave 播放
  // unchecked.
  if (!melody || melody->empty()) {
    app.tk.messageBox(melody ? "这首MIDI音乐里没有可以跟弹的旋律！" : "无法读取MIDI文件！",
                      melody ? kMbWarning : kMbError);
    app.tk.setChecked(app.ctl("播放"), false);
    return;
  }
  app.st.importedScore = *melody;
  openMidiIfClosed(app);
  startPlayback(app, app.st.importedScore);
}

}  // namespace vesko
