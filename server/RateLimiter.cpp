/*
 * Numbers minutes by the steady clock and empties the shared counts when the number changes.
 * Refused calls are not counted; at second 125 the wait is 60 - 5 = 55.
 */
#include "RateLimiter.hpp"

namespace pws {

bool RateLimiter::Allow(const std::string& key, int* retryAfter) {
  using namespace std::chrono;
  long long now = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
  std::lock_guard lock(mutex_);
  if (now / 60 != window_) {
    window_ = now / 60;
    counts_.clear();
  }
  int& n = counts_[key];
  if (n >= perMinute_) {
    *retryAfter = static_cast<int>(60 - now % 60);
    return false;
  }
  ++n;
  return true;
}

}  // namespace pws
