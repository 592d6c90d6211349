/*
 * Measures sample buffers: RMS and peak level, a power-weighted spectral centroid and a
 * fundamental pitch found by autocorrelation.
 */
#include "support/signals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vesko::testing {

double rms(std::span<const float> x) {
  if (x.empty()) return 0;
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return std::sqrt(sum / x.size());
}

float peak(std::span<const float> x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

double spectralCentroid(std::span<const float> x, int sampleRate) {
  const int n = static_cast<int>(x.size());
  double weighted = 0, total = 0;
  // Bin k lies at k·sampleRate/n Hz. Bin 0 (DC) is skipped, and the loop stops below 5 kHz. For
  // example, n = 4410 at 44100 Hz gives bins 1 to 499, 10 Hz apart.
  for (int k = 1; k < static_cast<long>(n) * 5000 / sampleRate; ++k) {
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * k * i / n;
      re += x[i] * std::cos(a);
      im -= x[i] * std::sin(a);
    }
    const double power = re * re + im * im;
    weighted += power * k * sampleRate / n;
    total += power;
  }
  return total > 0 ? weighted / total : 0;
}

double pitchHz(std::span<const float> x, int sampleRate, int length) {
  // At 48000 Hz the lags run from 32 to 800 samples, periods of 1500 Hz down to 60 Hz.
  const int minLag = sampleRate / 1500, maxLag = sampleRate / 60;
  if (length <= 0 || x.size() < static_cast<std::size_t>(length + maxLag + 1)) return 0;
  std::vector<double> r(maxLag + 2, 0.0);
  double best = 0;
  // One lag past maxLag is scored so that r[maxLag] has a right neighbour for the peak test. best
  // leaves it out.
  for (int lag = minLag; lag <= maxLag + 1; ++lag) {
    double sum = 0, e1 = 0, e2 = 0;
    for (int i = 0; i < length; ++i) {
      const double a = x[i], b = x[i + lag];
      sum += a * b;
      e1 += a * a;
      e2 += b * b;
    }
    // The 1e-30 keeps silence from dividing by zero.
    r[lag] = sum / std::sqrt(e1 * e2 + 1e-30);
    if (lag <= maxLag) best = std::max(best, r[lag]);
  }
  for (int lag = minLag + 1; lag <= maxLag; ++lag) {
    // The first local peak within 90% of the best wins, picking the period over its multiples.
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      const double denom = r[lag - 1] - 2 * r[lag] + r[lag + 1];
      // A parabola through the three points gives a sub-sample lag offset.
      const double shift = denom != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / denom : 0;
      return static_cast<double>(sampleRate) / (lag + shift);
    }
  }
  return 0;
}

}  // namespace vesko::testing
