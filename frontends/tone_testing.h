// SPDX-License-Identifier: MIT
// Test helper: finds the tones in a recording of the speaker.
//
// The wave's rising zero crossings are found with sub-sample precision;
// runs of crossings whose period stays within 2% of the run's first period
// are one tone, reported with its frequency and where it starts and ends
// (the first and last crossing, so within one period of the true edges).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace pav::testing {

struct HeardTone {
  double hz = 0;
  double start = 0, end = 0;  // seconds
};

inline std::vector<HeardTone> FindTones(const std::vector<int16_t>& s, int rate) {
  std::vector<double> crossings;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double f = double(-s[i - 1]) / double(s[i] - s[i - 1]);
      crossings.push_back((double(i - 1) + f) / rate);
    }
  }
  std::vector<HeardTone> tones;
  size_t i = 0;
  while (i + 1 < crossings.size()) {
    double period = crossings[i + 1] - crossings[i];
    size_t j = i + 1;
    while (j + 1 < crossings.size() &&
           std::fabs((crossings[j + 1] - crossings[j]) - period) < 0.02 * period) {
      ++j;
    }
    if (j - i >= 3) {
      tones.push_back({double(j - i) / (crossings[j] - crossings[i]), crossings[i], crossings[j]});
    }
    i = j;
  }
  return tones;
}

}  // namespace pav::testing
