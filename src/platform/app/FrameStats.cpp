/*
 * Counts frame times in logarithmic bins and reads quantiles back by walking the counts. The
 * count, sum, minimum and maximum are kept beside the bins: they give the mean and bound each
 * quantile's estimate.
 */
#include "platform/app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pw {

namespace {

size_t BinOf(double seconds) {
  // Zero and negative times stop here, before the logarithm.
  if (!(seconds > FrameStats::kMinSeconds)) return 0;
  // For example, 16.7 ms is 1670 times the minimum: ln 1670 / ln 1.01 = 745.8, so bin 745, which
  // BinValue reads back as about 16.66 ms.
  double bin =
      std::floor(std::log(seconds / FrameStats::kMinSeconds) / std::log(FrameStats::kBinRatio));
  return static_cast<size_t>(std::min(bin, static_cast<double>(FrameStats::kBins - 1)));
}

// The middle of a bin on the log scale: at most half a bin from any time in it.
double BinValue(size_t bin) {
  return FrameStats::kMinSeconds * std::pow(FrameStats::kBinRatio, static_cast<double>(bin) + 0.5);
}

}  // namespace

void FrameStats::Add(double seconds) {
  if (!std::isfinite(seconds)) return;
  min_ = count_ == 0 ? seconds : std::min(min_, seconds);
  max_ = count_ == 0 ? seconds : std::max(max_, seconds);
  ++bins_[BinOf(seconds)];
  ++count_;
  total_ += seconds;
}

double FrameStats::Quantile(double q) const {
  if (count_ == 0) return 0;
  auto rank =
      static_cast<uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_)));
  // A q of 0 would give rank 0. With 10 frames, q = 0.95 gives ceil(9.5) = 10, the slowest frame.
  rank = std::max<uint64_t>(rank, 1);
  if (rank == count_) return max_;  // the slowest frame is known exactly
  uint64_t seen = 0;
  size_t bin = 0;
  while (bin + 1 < kBins && (seen += bins_[bin]) < rank) ++bin;
  return std::clamp(BinValue(bin), min_, max_);
}

double FrameStats::MeanFps() const {
  return total_ > 0 ? static_cast<double>(count_) / total_ : 0;
}

std::string FrameStats::Summary() const {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "frames %llu, median %.2f ms, p95 %.2f ms, p99 %.2f ms, mean %.1f fps",
                static_cast<unsigned long long>(count_), Quantile(0.5) * 1e3, Quantile(0.95) * 1e3,
                Quantile(0.99) * 1e3, MeanFps());
  return buf;
}

}  // namespace pw
