// Seedable random numbers. Every draw of the game is an integer from a half-open range.
#pragma once

#include <cstdint>

namespace pw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // An integer in [lo, hi); lo when the range is empty.
  int Range(int lo, int hi);
  // A real in [lo, hi), for scene decoration only (the rules draw integers).
  float RangeFloat(float lo, float hi);
  uint64_t Next();

 private:
  uint64_t state_ = 0;
};

}  // namespace pw
