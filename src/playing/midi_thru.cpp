/*
 * Forwards each MIDI input event straight to the output under one mutex, keeping two maps: held_,
 * the notes each source is sounding with their transposed note and velocity, and moved_, the
 * controllers and bend each source left away from rest. A note-off goes out only when no other
 * source still holds the same sounded note. When a source is gone, letGo ends its notes and
 * returns its controllers to rest, and replay sounds every held note again.
 */
#include "playing/midi_thru.h"

namespace vesko {

namespace {

constexpr int kBend = -1;
constexpr int kBendAtRest = 8192;

}  // namespace

void MidiThru::play(const MidiInEvent& e) {
  using Type = MidiInEvent::Type;
  std::lock_guard<std::mutex> lock(mutex_);
  switch (e.type) {
    case Type::NoteOn:
      if (e.velocity > 0) {
        // Note 0 is not played: the recorder could never close it.
        if (e.note <= 0 || e.note > 127) return;
        // Struck again without a note-off: the first strike ends here, also
        // when the transposition has changed since.
        release(e.source, e.note);
        // Stored with the strike so its note-off ends the same note even after the transposition
        // changes, e.g. note 60 with transpose 2 sounds (60 + 2) % 256 = 62.
        const int sounded = (e.note + st_.transpose) % 256;
        held_[{e.source, e.note}] = {sounded, e.velocity};
        out_.noteOnAt(sounded, e.velocity);
        return;
      }
      [[fallthrough]];
    case Type::NoteOff: release(e.source, e.note); return;
    case Type::Controller:
    case Type::PitchBend: {
      // The bend is filed under -1 so it shares the map with controller numbers; the event's
      // velocity field carries the value, at rest 8192 for the bend and 0 for a controller.
      const int controller = e.type == Type::PitchBend ? kBend : e.note;
      const int rest = controller == kBend ? kBendAtRest : 0;
      if (e.velocity == rest)
        moved_.erase({e.source, controller});
      else
        moved_[{e.source, controller}] = e.velocity;
      controller == kBend ? out_.pitchBend(e.velocity) : out_.controlChange(controller, e.velocity);
      return;
    }
    case Type::SourceGone: letGo(e.source); return;
  }
}

// A note that another source still holds sounds on until that one lets go.
void MidiThru::release(int source, int note) {
  const auto it = held_.find({source, note});
  if (it == held_.end()) return;
  const int sounded = it->second.sounded;
  // Erased before the check so the entry being released does not count as a holder of its own
  // note.
  held_.erase(it);
  if (!holds(sounded)) out_.noteOff(sounded);
}

void MidiThru::letGo(int source) {
  // The map is ordered by source, then note, so one source's entries run together from (source,
  // 0).
  for (auto it = held_.lower_bound({source, 0}); it != held_.end() && it->first.first == source;) {
    const int sounded = it->second.sounded;
    it = held_.erase(it);
    if (!holds(sounded)) out_.noteOff(sounded);
  }
  // -1 is the lowest controller key, so this starts at the source's first entry.
  for (auto it = moved_.lower_bound({source, kBend}); it != moved_.end() && it->first.first == source;) {
    it->first.second == kBend ? out_.pitchBend(kBendAtRest) : out_.controlChange(it->first.second, 0);
    it = moved_.erase(it);
  }
}

bool MidiThru::holds(int sounded) const {
  for (const auto& [key, held] : held_)
    if (held.sounded == sounded) return true;
  return false;
}

void MidiThru::noteOff(int sounded) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!holds(sounded)) out_.noteOff(sounded);
}

void MidiThru::replay() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [key, held] : held_) out_.noteOnAt(held.sounded, held.velocity);
}

}  // namespace vesko
