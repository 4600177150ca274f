// Frame-time statistics for --stats: median, p95, p99 and the mean frame rate. The frame times
// are counted in a histogram of fixed size, so a run of any length costs the same memory; a
// quantile is exact to within half a bin (0.5 %).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pw {

class FrameStats {
 public:
  void Add(double seconds);
  uint64_t Count() const { return count_; }
  // The q-quantile (0 … 1) of the frame times in seconds, by the nearest rank.
  double Quantile(double q) const;
  double MeanFps() const;
  // "frames 600, median 16.7 ms, p95 17.1 ms, p99 18.0 ms, mean 59.9 fps"
  std::string Summary() const;

  // Bins grow by 1 % from 10 µs; times outside 10 µs … 10 s fall in the first or last bin.
  static constexpr double kBinRatio = 1.01;
  static constexpr double kMinSeconds = 1e-5;
  static constexpr size_t kBins = 1390;  // 1.01^1389 > 10 s / 10 µs

 private:
  std::array<uint64_t, kBins> bins_{};
  uint64_t count_ = 0;
  double total_ = 0;
  double min_ = 0, max_ = 0;
};

}  // namespace pw
