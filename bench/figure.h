#pragma once
#include <cstdio>

namespace vesko::bench {

// One row of the figures table, as bench/run.sh collects it.
inline void figure(const char* name, double value, const char* unit, const char* goal) {
  std::printf("FIGURE\t%s\t%.3g\t%s\t%s\n", name, value, unit, goal);
  std::fflush(stdout);
}

}  // namespace vesko::bench
