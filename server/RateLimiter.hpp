// Counts requests per key (a player, an address) in fixed one-minute windows. Each server counts
// its own requests: behind a balancer of K servers a key gets at most K times the limit.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pws {

class RateLimiter {
 public:
  explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
  // True when `key` may go ahead (and counts it); otherwise the seconds until it may.
  bool Allow(const std::string& key, int* retryAfter);

 private:
  int perMinute_;
  std::mutex mutex_;
  long long window_ = -1;
  std::unordered_map<std::string, int> counts_;  // cleared as each window begins
};

}  // namespace pws
