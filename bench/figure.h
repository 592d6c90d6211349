#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vesko::bench {

// One row of the figures table, as bench/run.sh collects it. The value keeps
// three significant digits and never turns into an exponent: 0.0123, 4.56,
// 789, 12345; a whole number stays whole.
inline void figure(const std::string& name, double value, const char* unit, const char* goal) {
  const double size = std::fabs(value);
  int decimals = 0;
  if (size > 0 && size < 100 && value != std::round(value))
    decimals = std::min(6, 2 - static_cast<int>(std::floor(std::log10(size))));
  std::printf("FIGURE\t%s\t%.*f\t%s\t%s\n", name.c_str(), decimals, value, unit, goal);
  std::fflush(stdout);
}

// The value below which the fraction q (0 to 1) of the samples lie, by
// nearest rank rounded down: 0.5 the median, 1 the largest.
inline double percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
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
