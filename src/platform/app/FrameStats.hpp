// Frame-time statistics for --stats: median, p95, p99 and the mean frame rate.
#pragma once

#include <string>
#include <vector>

namespace pw {

class FrameStats {
 public:
  void Add(double seconds) { samples_.push_back(seconds); }
  size_t Count() const { return samples_.size(); }
  // The q-quantile (0 … 1) of the frame times in seconds, by the nearest rank.
  double Quantile(double q) const;
  double MeanFps() const;
  // "frames 600, median 16.7 ms, p95 17.1 ms, p99 18.0 ms, mean 59.9 fps"
  std::string Summary() const;

 private:
  std::vector<double> samples_;
};

}  // namespace pw
