#include "score/quantise.h"

#include <cmath>
#include <limits>

#include "score/score_text.h"

namespace vesko {

namespace {

constexpr double kTickMs = 100;

// The symbols the recorder writes, shortest note period first.
constexpr const char* kRecordedSymbols[] = {"8", "4", "2", "4.", "1", "2.", "1."};

}  // namespace

std::string quantiseTicks(std::string_view slot) {
  const double held = readNumber(slot) * kTickMs;
  if (!(held > 0)) return kRecordedSymbols[0];
  // The nearest period wins. The count only ever rounds the held time down
  // (a tick is counted once 100 ms have passed), so a time halfway between
  // two periods goes to the longer one; walking up from the shortest period
  // also keeps a longer hold from ever playing back shorter.
  const char* best = kRecordedSymbols[0];
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const char* symbol : kRecordedSymbols) {
    const double distance = std::fabs(held - tokenPeriod(TokenKind::Note, symbol));
    if (distance <= bestDistance) {
      best = symbol;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace vesko
