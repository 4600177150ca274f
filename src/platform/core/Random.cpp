#include "platform/core/Random.hpp"

namespace pw {

void Random::Seed(uint64_t seed) {
  state_ = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
  Next();
}

// splitmix64: small, fast, and the same on every compiler (unlike the std distributions).
uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

static float RangeFloatImpl(uint64_t bits, float lo, float hi) {
  double u = static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(lo + (hi - lo) * u);
}

float Random::RangeFloat(float lo, float hi) {
  return RangeFloatImpl(Next(), lo, hi);
}

}  // namespace pw
