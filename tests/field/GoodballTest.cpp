// Good balls: thirty seconds of life, the last five blinking, and the random push.
#include <cmath>
#include <string>

#include "FieldFixture.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace purrwagon {
namespace {

class GoodballTest : public testing::FieldFixture {
 protected:
  void SetUp() override { StartBare(); }
};

TEST_F(GoodballTest, LivesThirtySecondsAndBlinksThroughTheLastFiveStartingHidden) {
  pw::SceneObject& ball = World().Instantiate("Goodball", {0, 10, 0});
  auto& look = *ball.Get<pw::MeshRenderer>();
  ball.Get<pw::RigidBody>()->SetUseGravity(false);
  Frame();  // frame 0: the ball's start hook, its first frame
  std::string blink;
  int gone = -1;
  for (int i = 1; i <= 1801 && gone < 0; ++i) {
    GUI_Countdown::GameOver = i > 900;  // the game's end changes nothing
    Frame();
    if (World().Events().Count("destroy", "tag", pw::Json("Goodball")) > 0) {
      gone = i;
      break;
    }
    if (i < 1500) {
      ASSERT_TRUE(look.enabled) << "frame " << i;
    }
    if (i >= 1500 && i < 1524) blink += look.enabled ? 'o' : '.';
  }
  GUI_Countdown::GameOver = false;
  EXPECT_EQ(blink, "......oooooo......oooooo");
  EXPECT_EQ(gone, 1800);  // 30 s after its first frame
  EXPECT_EQ(World().CountWithTag("Goodball"), 0);
}

TEST_F(GoodballTest, TheRandomPushMovesItEveryFrameWithinThreeHundredNewtonsPerAxis) {
  pw::SceneObject& ball = World().Instantiate("Goodball", {0, 10, 0});
  auto& body = *ball.Get<pw::RigidBody>();
  body.SetUseGravity(false);
  body.SetDrag(0);
  Frame();
  GUI_Countdown::GameOver = true;
  // At most two frames' pushes land in one 0.02 s step: |Δv| ≤ 2 · 300 N / m · 0.02 s per axis.
  const float bound = 2 * 300.0f / body.Mass() * 0.02f + 1e-4f;
  int changed = 0;
  for (int i = 0; i < 120; ++i) {
    const pw::Vec3 v = body.Velocity();
    Frame();
    const pw::Vec3 dv = body.Velocity() - v;
    EXPECT_LE(std::fabs(dv.x), bound);
    EXPECT_LE(std::fabs(dv.y), bound);
    EXPECT_LE(std::fabs(dv.z), bound);
    changed += pw::Length(dv) > 0;
  }
  GUI_Countdown::GameOver = false;
  EXPECT_GE(changed, 95);  // every frame with a physics step (5 in 6 at 60 fps)
}

}  // namespace
}  // namespace purrwagon
