// Bodies drawn between their last two physics steps: whatever the frame rate, every frame shows
// a new pose while the game keeps reading the simulated one, and a body the game puts somewhere
// is drawn there at once, never on the way from where it was.
#include <cmath>
#include <functional>

#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

class DrawnPoseRateTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrawnPoseRateTest, ABodyIsDrawnOneStepBehindAndMovesInEveryFrame) {
  const float dt = 1.0f / static_cast<float>(GetParam());
  const Vec3 speed{10, 0, 0};
  SceneObject& ball = Ball({0, 50, 0}, {.useGravity = false});
  SceneObject& marker = world_.CreateObject("Marker", &ball);
  marker.GetTransform().SetLocalPosition({0, 2, 0});
  auto& rb = *ball.Get<RigidBody>();
  Steps(1);
  rb.SetVelocity(speed);
  rb.SetAngularVelocity({0, 2, 0});
  Steps(1);  // a step at speed to blend from
  const Transform& t = ball.GetTransform();
  Vec3 lastDrawn = t.DrawnPosition();
  float lastYaw = t.DrawnRotation().EulerAngles().y;
  for (int i = 0; i < GetParam(); ++i) {
    const Vec3 simulated = t.Position();
    const int64_t steps = physics_.StepCount();
    world_.Frame(dt);
    if (physics_.StepCount() == steps) {
      ASSERT_EQ(t.Position(), simulated) << "the simulated pose moves in steps only";
    }
    const Vec3 drawn = t.DrawnPosition();
    ASSERT_GT(drawn.x, lastDrawn.x + 0.5f * speed.x * dt * 0.9f) << "frame " << i;
    // One step behind: the part of a step that has passed since the last one is still to come.
    const double fraction = world_.Time().physicsAccumulator / Time::kFixedDeltaTime;
    ASSERT_NEAR(
        drawn.x,
        t.Position().x - speed.x * Time::kFixedDeltaTime * (1 - static_cast<float>(fraction)),
        1e-3f)
        << "frame " << i;
    const float yaw = t.DrawnRotation().EulerAngles().y;
    ASSERT_GT(yaw, lastYaw) << "it turns in every frame too, frame " << i;
    // Children are drawn with their body.
    const Vec3 expected = t.DrawnTransformPoint({0, 2, 0});
    ASSERT_LT(Distance(marker.GetTransform().DrawnPosition(), expected), 1e-5f);
    lastDrawn = drawn;
    lastYaw = yaw;
  }
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DrawnPoseRateTest,
                         ::testing::Values(24, 50, 60, 75, 144, 240),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

struct PlacedCase {
  const char* name;
  std::function<void(SceneObject&, Vec3)> place;
};

void PrintTo(const PlacedCase& c, std::ostream* os) {
  *os << c.name;
}

class DrawnPosePlacedTest : public PhysicsTest, public ::testing::WithParamInterface<PlacedCase> {};

// A teleport between frames, as a frame hook makes it: from then on every frame shows the body
// at the new place (or moving on from there), never between the old place and the new one.
TEST_P(DrawnPosePlacedTest, ATeleportIsNeverBlendedAcross) {
  SceneObject& ball = Ball({0, 50, 0}, {.useGravity = false});
  auto& rb = *ball.Get<RigidBody>();
  Steps(1);
  rb.SetVelocity({10, 0, 0});
  const float dt = 1.0f / 144;
  for (int i = 0; i < 30; ++i) world_.Frame(dt);
  ASSERT_TRUE(ball.GetTransform().HasDrawnPose());
  const Vec3 target{200, 50, 0};
  GetParam().place(ball, target);
  for (int i = 0; i < 30; ++i) {
    ASSERT_LT(Distance(ball.GetTransform().DrawnPosition(), target), 3.0f) << "frame " << i;
    world_.Frame(dt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, DrawnPosePlacedTest,
    ::testing::Values(PlacedCase{"SetPosition", [](SceneObject& o,
                                                   Vec3 p) { o.Get<RigidBody>()->SetPosition(p); }},
                      PlacedCase{
                          "MovePosition",
                          [](SceneObject& o, Vec3 p) { o.Get<RigidBody>()->MovePosition(p); }},
                      PlacedCase{"TransformEdit",
                                 [](SceneObject& o, Vec3 p) { o.GetTransform().SetPosition(p); }},
                      PlacedCase{"KinematicWhilePlaced",
                                 [](SceneObject& o, Vec3 p) {
                                   auto* rb = o.Get<RigidBody>();
                                   rb->SetKinematic(true);
                                   o.GetTransform().SetPosition(p);
                                   rb->SetKinematic(false);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Kinematic bodies go where the game moves them each frame, and a body out of the world is not
// drawn at a pose it had in there.
TEST_F(PhysicsTest, KinematicAndInactiveBodiesAreDrawnWhereTheyAre) {
  SceneObject& mover = Ball({0, 50, 0}, {.kinematic = true});
  SceneObject& faller = Ball({10, 50, 0});
  Steps(1);
  const float dt = 1.0f / 144;
  for (int i = 0; i < 20; ++i) {
    mover.Get<RigidBody>()->MovePosition({0.1f * static_cast<float>(i), 50, 0});
    world_.Frame(dt);
    ASSERT_EQ(mover.GetTransform().DrawnPosition(), mover.GetTransform().Position());
  }
  ASSERT_TRUE(faller.GetTransform().HasDrawnPose());
  faller.SetActive(false);
  Steps(1);
  EXPECT_FALSE(faller.GetTransform().HasDrawnPose());
  EXPECT_EQ(faller.GetTransform().DrawnPosition(), faller.GetTransform().Position());
}

}  // namespace
}  // namespace pw::test
