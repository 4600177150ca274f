#include "platform/app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace pw {

double FrameStats::Quantile(double q) const {
  if (samples_.empty()) return 0;
  std::vector<double> s = samples_;
  size_t rank =
      static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(s.size())));
  size_t i = rank == 0 ? 0 : rank - 1;
  std::nth_element(s.begin(), s.begin() + static_cast<long>(i), s.end());
  return s[i];
}

double FrameStats::MeanFps() const {
  double total = std::accumulate(samples_.begin(), samples_.end(), 0.0);
  return total > 0 ? static_cast<double>(samples_.size()) / total : 0;
}

std::string FrameStats::Summary() const {
  char buf[160];
  std::snprintf(
      buf, sizeof buf, "frames %zu, median %.2f ms, p95 %.2f ms, p99 %.2f ms, mean %.1f fps",
      samples_.size(), Quantile(0.5) * 1e3, Quantile(0.95) * 1e3, Quantile(0.99) * 1e3, MeanFps());
  return buf;
}

}  // namespace pw
