// Writes the standard MIDI file of the score given as the first argument,
// with the instrument given as the third, to the file named by the second,
// as 保存 does for "通用MIDI文件". Prints the notes as playback schedules
// them, one "note start end" per line in milliseconds, then "end <ms>".
#include <cstdio>
#include <cstdlib>
#include <map>

#include "files/standard_midi_writer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <score> <file.mid> <instrument>\n", argv[0]);
    return 2;
  }
  const vesko::NoteSchedule schedule = vesko::scheduleScore(argv[1]);
  if (!vesko::writeStandardMidiFile(schedule, std::atoi(argv[3]), argv[2])) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  std::map<int, long long> started;
  for (const vesko::NoteEvent& e : schedule.events) {
    if (e.on) {
      started[e.note] = e.ms;
    } else {
      std::printf("%d %lld %lld\n", e.note, started[e.note], static_cast<long long>(e.ms));
      started.erase(e.note);
    }
  }
  std::printf("end %lld\n", static_cast<long long>(schedule.endMs));
  return 0;
}
