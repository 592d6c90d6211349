// The file formats over a score of a million notes: writing the MIDI file,
// importing it back, and the same through files on disk. Median of 5 runs.
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "figure.h"
#include "files/midi_import.h"
#include "files/midi_writer.h"
#include "platform/file_io.h"

using namespace vesko;
using bench::figure;

namespace {

// Each note becomes one token of five or six bytes, so the score's length and the MIDI size
// checked below both follow from this count.
constexpr int kNotes = 1'000'000;
constexpr int kRuns = 5;

std::string bigScore() {
  static const char* const symbols[] = {"8", "4.", "4", "2.", "2", "1", "1.", "16", "32", "8."};
  std::string score;
  // A token is at most six bytes (e.g. "96@4. " or "36@16 "), so this reserve covers the whole
  // loop without a reallocation.
  score.reserve(kNotes * 6);
  for (int i = 0; i < kNotes; ++i) {
    // Note numbers cycle through 36..96: i = 61 gives 36 again.
    score += std::to_string(36 + i % 61);
    score += '@';
    score += symbols[i % 10];
    score += ' ';
  }
  return score + "p@2";
}

// The work runs kRuns times, so its side effects repeat; `callbacks`, for example, ends as the
// total over all five writes.
double medianSeconds(const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return bench::percentile(times, 0.5);
}

// Exits with status 1 on the first failed check, so no figure after it is printed.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_file_formats: %s\n", what);
    std::exit(1);
  }
}

}  // namespace

int main() {
  const std::string score = bigScore();
  const std::string expectedScore = score.substr(0, score.size() - 3) + "p@2";

  std::string midi;
  int callbacks = 0;
  figure("midi write 1M notes (midiFileBytes)",
         medianSeconds([&] { midi = midiFileBytes(score, [&] { ++callbacks; }); }), "s", "< 1 s");
  // The expected size is a fixed 27 bytes plus 6 per note: 6,000,027 bytes for a million notes.
  require(midi.size() == 27u + 6u * kNotes, "wrong MIDI size");

  std::string imported;
  figure("midi import 1M notes (track count, strip, score)", medianSeconds([&] {
           require(trackCountOf(midi) == 1, "track count");
           const auto copy = strippedCopy(midi);
           require(copy.has_value(), "strip");
           imported = scoreFromStrippedCopy(*copy);
         }),
         "s", "< 1 s");
  // Only the last of the five imports is compared.
  require(imported == expectedScore, "import does not give the score back");

  // The folder and big.mid in it go away when `dir` is destroyed at the end of main.
  QTemporaryDir dir;
  require(dir.isValid(), "no temporary folder");
  const std::string path = dir.path().toStdString() + "/big.mid";
  figure("midi export file 1M notes (exportMidiFile)",
         medianSeconds([&] { require(exportMidiFile(score, path), "export"); }), "s", "< 1 s");
  figure("midi strip file 1M notes (midiTrackCount + stripMidiFile)", medianSeconds([&] {
           require(midiTrackCount(path) == 1, "file track count");
           require(stripMidiFile(path).has_value(), "file strip");
         }),
         "s", "< 1 s");
  std::optional<std::string> fromFile;
  figure("midi import file 1M notes (importMidiFile)", medianSeconds([&] {
           const auto copy = stripMidiFile(path);
           require(copy.has_value(), "file strip");
           // Removing the text file first means every run writes it again, so all five runs do the
           // same work.
           removeFile(path + ".txt");  // written only where none exists
           fromFile = importMidiFile(path, *copy, 1);
         }),
         "s", "< 1 s");
  require(fromFile == expectedScore, "file import does not give the score back");

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
  figure("file formats peak RSS (1M notes)", usage.ru_maxrss / 1024.0, "MiB", "-");
  std::fprintf(stderr, "betweenTokens calls in %d writes: %d\n", kRuns, callbacks);
  return 0;
}
