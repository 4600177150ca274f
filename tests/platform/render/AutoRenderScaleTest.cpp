// The automatic render scale: down in steps while frames are too slow, back up only when the
// larger picture would fit, never two changes within the hold time.
#include "platform/render/AutoRenderScale.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pw {
namespace {

constexpr double kFrame = 1.0 / 60;

// Feeds `seconds` of frames whose work is `cost(scale)`; returns the scale after each change.
std::vector<float> Feed(AutoRenderScale& a, double& now, double seconds,
                        double (*cost)(float scale)) {
  std::vector<float> changes;
  for (double end = now + seconds; now < end; now += kFrame) {
    float before = a.Scale();
    a.AddFrame(cost(before), now);
    if (a.Scale() != before) changes.push_back(a.Scale());
  }
  return changes;
}

// Work that grows with the pixels: 30 ms at full scale, 7.5 ms at half.
double PixelBound(float s) {
  return 0.030 * s * s;
}

TEST(AutoRenderScaleTest, SlowFramesLowerTheScaleAsFarAsThePixelsSay) {
  AutoRenderScale a;
  double now = 100;
  std::vector<float> changes = Feed(a, now, 20, PixelBound);
  // 30 ms at full scale: the pixels say 0.75 (30 ms × s² ≤ 16.7 ms × 1.08), reached in one
  // change of two steps; then it stays.
  EXPECT_EQ(changes, (std::vector<float>{0.75f}));
  // Settled: it stays put (the next step up would miss the target).
  EXPECT_TRUE(Feed(a, now, 30, PixelBound).empty());
}

TEST(AutoRenderScaleTest, FastFramesRaiseItBackAndNothingGoesPastTheLimits) {
  AutoRenderScale a;
  double now = 0;
  // Work that does not shrink with the pixels: down two steps a change, one change a hold.
  std::vector<float> down = Feed(a, now, 40, [](float) { return 0.1; });
  EXPECT_EQ(down, (std::vector<float>{0.75f, 0.5f})) << "never below half";
  std::vector<float> up = Feed(a, now, 40, [](float) { return 0.004; });
  EXPECT_EQ(up, (std::vector<float>{0.625f, 0.75f, 0.875f, 1.0f}));
  a.Reset();
  EXPECT_FLOAT_EQ(a.Scale(), 1.0f);
}

}  // namespace
}  // namespace pw
