/*
 * Feeds arbitrary bytes, read as text, through the score text parser and checks the properties
 * that must hold for any input, aborting on the first broken one so the fuzzer reports it as a
 * crash. The text is split into tokens. Each token goes through both token readers, which must
 * agree, and through the number and duration helpers. Then the whole text is scheduled, and its
 * events are checked for order and note range. Last, the number reader is compared with strtod,
 * and trimEnd must give a prefix that trimming again leaves unchanged; readWholeNumber and
 * splitText are only run, with no check on their results.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "score/note_schedule.h"
#include "score/quantise.h"
#include "score/score_text.h"

using namespace vesko;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// For plain ASCII without hex, infinity or NaN spellings, readNumber must agree
// with strtod in the C locale (the fuzzer never calls setlocale).
void compareWithStrtod(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return;
  const std::string copy(text);
  std::size_t i = 0;
  while (i < copy.size() && (copy[i] == ' ' || (copy[i] >= '\t' && copy[i] <= '\r'))) ++i;
  if (i < copy.size() && (copy[i] == '+' || copy[i] == '-')) ++i;
  // Infinity, NaN and hex spellings are left to strtod alone; the comparison covers only decimal
  // forms.
  if (i < copy.size() && (copy[i] == 'i' || copy[i] == 'I' || copy[i] == 'n' || copy[i] == 'N')) return;
  if (i + 1 < copy.size() && copy[i] == '0' && (copy[i + 1] == 'x' || copy[i + 1] == 'X')) return;
  const double expected = std::strtod(copy.c_str(), nullptr);
  const double got = readNumber(text);
  if (std::fabs(expected) < 1e-300 && std::fabs(got) < 1e-300) return;  // denormals may read as 0
  check(got == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto tokens = splitScore(text);
  std::size_t total = 0;
  // One separator is counted after each token, so tokens that are separate parts of the text sum
  // to at most size + 1.
  for (const auto& token : tokens) total += token.size() + 1;
  check(total <= size + 1);

  for (const auto& token : tokens) {
    const ScoreToken t = readToken(token);
    const TokenParts parts = readTokenParts(token);
    check(parts.kind == t.kind && parts.symbol == t.symbol && parts.hasSymbol == t.hasSymbol);
    check(tokenPeriod(t.kind, t.symbol) >= 0);
    check(!std::isnan(readNumber(token)));
    readWholeNumber(token);
    const std::string q = quantiseTicks(token);
    check(q == "8" || q == "4." || q == "4" || q == "2." || q == "2" || q == "1" || q == "1.");
  }

  const NoteSchedule schedule = scheduleScore(text);
  // Events may not start before kFirstTickMs and may never go back in time.
  std::int64_t last = kFirstTickMs;
  for (const NoteEvent& e : schedule.events) {
    check(e.ms >= last && e.note >= 0 && e.note <= 127);
    last = e.ms;
  }
  check(schedule.endMs >= last);

  compareWithStrtod(text);
  const std::string trimmed = trimEnd(text);
  check(text.substr(0, trimmed.size()) == trimmed);
  check(trimEnd(trimmed) == trimmed);
  splitText(text, "\r\n");
  splitText(text, "@");
  return 0;
}
