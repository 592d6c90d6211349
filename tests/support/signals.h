#pragma once
// Measures of rendered sound for the tests that listen to it.
#include <span>

namespace vesko::testing {

double rms(std::span<const float> x);
// The largest magnitude.
float peak(std::span<const float> x);
// Power-weighted mean frequency up to 5 kHz, by a plain DFT of all of x.
double spectralCentroid(std::span<const float> x, int sampleRate);
// The fundamental of the `length` samples at the start of x, by
// autocorrelation: the shortest lag that correlates nearly as well as the
// best. x must go on for the longest period looked for (1/60 s) and a sample
// past `length`; 0 when it does not, or when there is no pitch to find.
double pitchHz(std::span<const float> x, int sampleRate, int length);

}  // namespace vesko::testing
