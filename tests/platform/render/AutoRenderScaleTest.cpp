// The automatic render scale: down in steps while frames are too slow, back up only when the
// larger picture would fit, never two changes within the hold time, and a step down that made
// nothing faster taken back.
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
  // Far too slow even at half: down two steps a change, one change a hold.
  std::vector<float> down = Feed(a, now, 40, [](float s) { return 0.12 * s * s; });
  EXPECT_EQ(down, (std::vector<float>{0.75f, 0.5f})) << "never below half";
  std::vector<float> up = Feed(a, now, 40, [](float) { return 0.004; });
  EXPECT_EQ(up, (std::vector<float>{0.625f, 0.75f, 0.875f, 1.0f}));
  a.Reset();
  EXPECT_FLOAT_EQ(a.Scale(), 1.0f);
}

// Work the pixels hardly change, and a stretch to the window that costs what a smaller picture
// saves, as when the renderer draws on the CPU.
double StretchBound(float s) {
  return 0.014 + 0.008 * s * s + (s < 1 ? 0.005 : 0.0);
}

TEST(AutoRenderScaleTest, AStepDownThatMakesNothingFasterIsTakenBackAndRarelyTriedAgain) {
  AutoRenderScale a;
  double now = 0;
  // 22 ms at full scale: one step down, 22.5 ms there, back to full, which then holds.
  EXPECT_EQ(Feed(a, now, 25, StretchBound), (std::vector<float>{0.75f, 1.0f}));
  // Tried again once the retry time is over, and taken back again.
  EXPECT_EQ(Feed(a, now, 20, StretchBound), (std::vector<float>{0.75f, 1.0f}));
  // A step that pays stays: here the pixels are the cost.
  AutoRenderScale b;
  now = 0;
  EXPECT_EQ(Feed(b, now, 20, PixelBound), (std::vector<float>{0.75f}));
}

}  // namespace
}  // namespace pw
