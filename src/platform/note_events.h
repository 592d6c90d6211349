#pragma once
#include <cstdint>
#include <vector>

namespace vesko {

// Notes in time, as a render plays them: milliseconds from the start, in
// time order; at equal times a note off comes before the note on.
struct NoteEvent {
  std::int64_t ms = 0;
  int note = 0;  // 0 to 127
  bool on = false;
  bool operator==(const NoteEvent&) const = default;
};
struct NoteSchedule {
  std::vector<NoteEvent> events;
  // Where the piece ends, after its last event.
  std::int64_t endMs = 0;
};

}  // namespace vesko
