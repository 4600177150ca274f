#include "platform/render/AutoRenderScale.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

AutoRenderScale::AutoRenderScale(Tuning tuning)
    : tuning_(tuning), scale_(tuning.highest), floor_(tuning.lowest) {}

void AutoRenderScale::Reset() {
  scale_ = tuning_.highest;
  since_ = -1;
  lastChange_ = -1e9;
  frames_.clear();
  judgedFrom_ = 0;
  floorUntil_ = -1e9;
}

void AutoRenderScale::AddFrame(double workSeconds, double now) {
  if (since_ < 0) since_ = now;
  frames_.push_back(workSeconds);
  if (now - since_ < tuning_.measureSeconds || now - lastChange_ < tuning_.holdSeconds) return;
  auto mid = frames_.begin() + static_cast<long>(frames_.size() / 2);
  std::nth_element(frames_.begin(), mid, frames_.end());
  const double median = *mid;
  frames_.clear();
  since_ = now;
  if (judgedFrom_ > 0) {
    const float from = judgedFrom_;
    judgedFrom_ = 0;
    if (median > judgedMedian_ * (1 - tuning_.minGain)) {
      scale_ = from;
      floor_ = from;
      floorUntil_ = now + tuning_.retrySeconds;
      lastChange_ = now;
      return;
    }
  }
  const float lowest = now < floorUntil_ ? floor_ : tuning_.lowest;
  float next = scale_;
  if (median > tuning_.targetSeconds * tuning_.overBy) {
    // As far down as the pixels say (their cost goes with the square of the scale), but at
    // most two steps at once.
    const double wanted = scale_ * std::sqrt(tuning_.targetSeconds / median);
    const float steps = std::clamp(
        std::ceil(static_cast<float>((scale_ - wanted) / tuning_.step) - 1e-3f), 1.0f, 2.0f);
    next = std::max(lowest, scale_ - steps * tuning_.step);
  } else {
    // Pixels grow with the square of the scale; the rest of the frame does not shrink.
    float up = std::min(tuning_.highest, scale_ + tuning_.step);
    double grown = median * (up * up) / (scale_ * scale_);
    if (grown < tuning_.targetSeconds * tuning_.underBy) next = up;
  }
  if (next < scale_) {
    judgedFrom_ = scale_;
    judgedMedian_ = median;
  }
  if (next != scale_) {
    scale_ = next;
    lastChange_ = now;
  }
}

}  // namespace pw
