#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vesko::bench {

// One row of the figures table, as bench/run.sh collects it.
inline void figure(const char* name, double value, const char* unit, const char* goal) {
  std::printf("FIGURE\t%s\t%.3g\t%s\t%s\n", name, value, unit, goal);
  std::fflush(stdout);
}

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in megabytes.
inline double statusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = field;
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
  return 0;
}

}  // namespace vesko::bench
