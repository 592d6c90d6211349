/*
 * Decides what each score token does when played, and lays a whole score out as timed note-on and
 * note-off events. tokenPlay reads one token's kind, note and period. scheduleScore walks the
 * space-separated tokens with a clock that starts at kFirstTickMs and advances by the running
 * period at every token.
 */
#include "score/note_schedule.h"

#include "score/score_text.h"

namespace vesko {

TokenPlay tokenPlay(std::string_view token) {
  const TokenParts parts = readTokenParts(token);
  TokenPlay play;
  // Only a note or rest with a symbol carries timing; bars, fillers and bare tokens come back all
  // zero.
  const bool timed = (parts.kind == TokenKind::Rest || parts.kind == TokenKind::Note) && parts.hasSymbol;
  if (!timed) return play;
  play.period = tokenPeriod(parts.kind, parts.symbol);
  // A note without a period is played as a filler: nothing sounds.
  if (play.period > 0 && parts.kind == TokenKind::Note) {
    play.sounds = true;
    play.note = readWholeNumber(parts.first);
  }
  return play;
}

NoteSchedule scheduleScore(std::string_view score) {
  NoteSchedule schedule;
  std::int64_t t = kFirstTickMs;
  std::int64_t period = kFirstTickMs;
  int sounding = -1;
  forEachPiece(score, " ", [&](std::string_view token) {
    // Each tick ends the previous note first, so a note at 50 ms with a period of 400 ends at 450.
    if (sounding >= 0) schedule.events.push_back({t, sounding, false});
    sounding = -1;
    const TokenPlay play = tokenPlay(token);
    // Notes outside 0 to 127 take their tick but produce no events.
    if (play.sounds && play.note >= 0 && play.note <= 127) {
      schedule.events.push_back({t, play.note, true});
      sounding = play.note;
    }
    // A token without a period keeps the running one.
    if (play.period > 0) period = play.period;
    t += period;
    return true;
  });
  if (sounding >= 0) schedule.events.push_back({t, sounding, false});
  schedule.endMs = t;
  return schedule;
}

}  // namespace vesko
