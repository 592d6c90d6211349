#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "files/midi_melody.h"

using namespace vesko;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool oneOf(std::string_view s, std::initializer_list<std::string_view> set) {
  for (std::string_view x : set)
    if (s == x) return true;
  return false;
}

}  // namespace

// Whatever the bytes, the melody is nothing, an empty text, or a score of
// note tokens (0 to 127, one of the ten symbols) and plain rests that ends
// with the "p@2" tail.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto score = melodyScore(file);
  check(score == melodyScore(file));
  if (!score) return 0;
  check(file.substr(0, 4) == "MThd");
  if (score->empty()) return 0;
  check(score->ends_with(" p@2") || *score == "p@2");
  std::size_t pos = 0;
  while (pos < score->size()) {
    std::size_t end = score->find(' ', pos);
    if (end == std::string::npos) end = score->size();
    const std::string_view token(score->data() + pos, end - pos);
    const std::size_t at = token.find('@');
    check(at != std::string_view::npos && at > 0);
    const std::string_view first = token.substr(0, at);
    const std::string_view symbol = token.substr(at + 1);
    if (first == "p") {
      check(oneOf(symbol, {"32", "16", "8", "4", "2", "1"}));
    } else {
      check(first.size() <= 3 && first.find_first_not_of("0123456789") == std::string_view::npos);
      check(std::stoi(std::string(first)) <= 127);
      check(oneOf(symbol, {"32", "16", "8", "8.", "4", "4.", "2", "2.", "1", "1."}));
    }
    pos = end + 1;
  }
  return 0;
}
