// Full throttle from the start in the real play scene: the car reaches the loop, goes round it in
// loop mode, comes out upright on the far side and loop mode ends.
#include <algorithm>
#include <cmath>
#include <string>

#include "GameFixture.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/AddDownforce.hpp"

namespace purrwagon {
namespace {

class LoopRunTest : public testing::GameFixture {
 protected:
  LoopRunTest() { pw::PhysicsWorld::Install(World()); }
};

TEST_F(LoopRunTest, FullThrottleFromTheStartGoesRoundTheLoopAndOutUpright) {
  GUI_Info::ShowInfo = false;
  Load(kPlay);
  pw::SceneObject& car = *World().Find("purrwagon_root");
  const pw::Transform& t = car.GetTransform();
  World().Input().KeyDown(pw::Key::Up);

  enum class Phase { Approach, InLoop, Out } phase = Phase::Approach;
  float entryZ = 0, top = 0, lowestUpInLoop = 1, widest = 0;
  int outFrames = 0;
  for (int i = 0; i < 20 * 60 && outFrames < 60; ++i) {
    Frame();
    const bool inLoop = AddDownforce::RelativeDownforce;
    widest = std::max(widest, std::fabs(t.Position().x));
    if (phase == Phase::Approach && inLoop) {
      phase = Phase::InLoop;
      entryZ = t.Position().z;
      EXPECT_FALSE(car.Get<pw::RigidBody>()->UseGravity()) << "its own gravity is off in a loop";
    }
    if (phase == Phase::InLoop) {
      top = std::max(top, t.Position().y);
      lowestUpInLoop = std::min(lowestUpInLoop, t.Up().y);
      if (!inLoop) phase = Phase::Out;
    }
    if (phase == Phase::Out) {
      ++outFrames;
      ASSERT_GT(t.Up().y, 0.95f) << "not upright after the loop, frame " << i;
      ASSERT_FALSE(inLoop) << "loop mode came back at frame " << i;
    }
  }
  ASSERT_EQ(phase, Phase::Out) << "reached the loop: " << (entryZ != 0) << ", top " << top;
  EXPECT_GT(top, 15.0f) << "it went all the way up";
  EXPECT_LT(lowestUpInLoop, -0.95f) << "upside down at the top";
  EXPECT_TRUE(car.Get<pw::RigidBody>()->UseGravity());
  EXPECT_GT(t.Position().z, entryZ + 5) << "out on the far side";
  EXPECT_GT(t.Forward().z, 0.98f) << "still heading on";
  EXPECT_LT(t.Position().y, 2.0f) << "back on the ground";
  EXPECT_LT(widest, 0.5f) << "it kept to the loop's plane";
}

// The way out of the loop runs through the special ball placed on its far side.
TEST_F(LoopRunTest, TheLoopsWayOutCollectsTheSpecialBallOnItsFarSide) {
  GUI_Info::ShowInfo = false;
  Load(kPlay);
  World().Input().KeyDown(pw::Key::Up);
  bool looped = false;
  int special = 0;
  for (int i = 0; i < 12 * 60; ++i) {
    const int score = GUI_Score::Score;
    Frame();
    looped |= AddDownforce::RelativeDownforce;
    if (GUI_Score::Score - score >= 10) special += looped ? 1 : 0;
  }
  EXPECT_TRUE(looped);
  EXPECT_EQ(special, 1);
}

// A car that meets the ring anywhere but along the lane is stopped by its guards and braces: it
// never touches the ring, so it is never held in the ring's plane, sideways or wedged under a
// raised end.
struct Approach {
  const char* name;
  pw::Vec3 start;
  float heading;  // degrees about +y; 0 is +z
};

class LoopApproachTest : public LoopRunTest, public ::testing::WithParamInterface<Approach> {};

TEST_P(LoopApproachTest, ACarThatMeetsTheRingOffTheLaneNeverEntersLoopMode) {
  GUI_Info::ShowInfo = false;
  Load(kPlay);
  Frames(2);
  pw::SceneObject& car = *World().Find("purrwagon_root");
  auto* body = car.Get<pw::RigidBody>();
  body->SetPosition(GetParam().start);
  body->SetRotation(pw::Quat::Euler(0, GetParam().heading, 0));
  World().Input().KeyDown(pw::Key::Up);
  int loopFrames = 0;
  for (int i = 0; i < 8 * 60; ++i) {
    Frame();
    loopFrames += AddDownforce::RelativeDownforce ? 1 : 0;
  }
  EXPECT_EQ(loopFrames, 0);
  EXPECT_GT(car.GetTransform().Up().y, 0.95f);
}

INSTANTIATE_TEST_SUITE_P(FromTheSidesAndTheFarEnd, LoopApproachTest,
                         ::testing::Values(Approach{"SideAtTheBottom", {15, 1.2f, -30}, -90},
                                           Approach{"OtherSideAtTheBottom", {-15, 1.2f, -30}, 90},
                                           Approach{"SideAtTheEntryRamp", {15, 1.2f, -26}, -90},
                                           Approach{"SlantingAtTheExitRamp", {-15, 1.2f, -40}, 60},
                                           Approach{
                                               "AlongTheLaneFromTheFarEnd", {0, 1.2f, -2}, 180},
                                           Approach{"SlantingFromTheFarEnd", {2, 1.2f, -2}, 190}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
