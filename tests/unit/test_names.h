#pragma once
// Parameters of parameterised tests print as a short name, so that test
// lists and ctest show "device_list" instead of the parameter's raw bytes.
#include <cctype>
#include <ostream>
#include <string_view>

namespace vesko::testing {

inline void printAsName(std::string_view what, std::ostream* os) {
  for (char c : what) *os << (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
}

}  // namespace vesko::testing
