// Rigid bodies in a real Bullet world: drag, gravity, forces, kinematic switching, centre of mass,
// continuous collision.
#include <cmath>

#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

constexpr float kDt = Time::kFixedDeltaTime;

struct DragCase {
  float drag;
  const char* name;
};

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// One step scales the velocity by max(0, 1 - drag·dt), exactly, whatever Bullet's own damping
// would have done (it clamps and uses an exponential form).
TEST_P(DragTest, OneStepScalesVelocityLinearly) {
  const float drag = GetParam().drag;
  SceneObject& ball = Ball({0, 10, 0}, {.drag = drag, .useGravity = false});
  auto& rb = *ball.Get<RigidBody>();
  const Vec3 v0{3, -2, 5};
  rb.SetVelocity(v0);
  Steps(1);
  const float keep = std::max(0.0f, 1.0f - drag * kDt);
  EXPECT_EQ(rb.Velocity(), v0 * keep);
  Steps(1);
  EXPECT_EQ(rb.Velocity(), v0 * keep * keep);
}

INSTANTIATE_TEST_SUITE_P(Physics, DragTest,
                         ::testing::Values(DragCase{0, "None"}, DragCase{0.5f, "Light"},
                                           DragCase{2, "AboveBulletsClamp"},
                                           DragCase{60, "StopsInOneStep"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravityIsPerBodyAndCanBeSwitched) {
  SceneObject& floating = Ball({0, 10, 0}, {.useGravity = false});
  SceneObject& falling = Ball({5, 10, 0});
  Steps(50);
  EXPECT_EQ(floating.GetTransform().Position().y, 10.0f);
  EXPECT_EQ(floating.Get<RigidBody>()->Velocity(), Vec3{});
  // Semi-implicit Euler: the drop after n steps is g·dt²·n(n+1)/2.
  EXPECT_NEAR(10 - falling.GetTransform().Position().y, 9.81f * kDt * kDt * 50 * 51 / 2, 1e-3f);

  floating.Get<RigidBody>()->SetUseGravity(true);
  falling.Get<RigidBody>()->SetUseGravity(false);
  const Vec3 vFalling = falling.Get<RigidBody>()->Velocity();
  Steps(10);
  EXPECT_LT(floating.GetTransform().Position().y, 9.9f);
  EXPECT_EQ(falling.Get<RigidBody>()->Velocity(), vFalling);  // coasts on, no more pull
}

struct ForceCase {
  ForceMode mode;
  bool relative;
  float expectedSpeed;  // along world +x after one step, for 10 units on a 2 kg body
  const char* name;
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Each mode's change of velocity over one step, for a force given along world +x or along the
// body's +z when the body is turned 90° so that its +z is world +x. Forces last one step.
TEST_P(ForceTest, ChangesVelocityForOneStep) {
  const ForceCase& c = GetParam();
  SceneObject& box = world_.CreateObject("Box");
  box.GetTransform().SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  auto& rb = box.Add<RigidBody>(RigidBody::Def{.mass = 2, .angularDrag = 0, .useGravity = false});
  box.Add<BoxCollider>();
  Steps(1);
  if (c.relative)
    rb.AddRelativeForce({0, 0, 10}, c.mode);
  else
    rb.AddForce({10, 0, 0}, c.mode);
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f);
  EXPECT_NEAR(rb.Velocity().y, 0, 1e-5f);
  EXPECT_NEAR(rb.Velocity().z, 0, 1e-4f);
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, c.expectedSpeed, 1e-4f) << "the force was applied again";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ForceTest,
    ::testing::Values(ForceCase{ForceMode::Force, false, 10.0f / 2 * kDt, "Force"},
                      ForceCase{ForceMode::Acceleration, false, 10.0f * kDt, "Acceleration"},
                      ForceCase{ForceMode::Impulse, false, 10.0f / 2, "Impulse"},
                      ForceCase{ForceMode::VelocityChange, false, 10.0f, "VelocityChange"},
                      ForceCase{ForceMode::Force, true, 10.0f / 2 * kDt, "RelativeForce"},
                      ForceCase{ForceMode::VelocityChange, true, 10.0f, "RelativeVelocity"}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic body moved far (by its Transform or by SetPosition) must not come back to life
// with the speed of that jump, and it ignores gravity and forces while kinematic.
TEST_F(PhysicsTest, KinematicSwitchKeepsVelocitySane) {
  SceneObject& box = world_.CreateObject("Box");
  box.GetTransform().SetPosition({0, 20, 0});
  auto& rb = box.Add<RigidBody>(RigidBody::Def{.mass = 5});
  box.Add<BoxCollider>();
  Steps(20);
  ASSERT_LT(rb.Velocity().y, -3.0f);

  rb.SetKinematic(true);
  EXPECT_EQ(rb.Velocity(), Vec3{});
  const Vec3 held = box.GetTransform().Position();
  rb.AddForce({0, 1000, 0});
  Steps(10);
  EXPECT_EQ(box.GetTransform().Position(), held);

  box.GetTransform().SetPosition(held + Vec3{10, 0, 0});  // a 10 m jump in one step
  Steps(1);
  EXPECT_EQ(box.GetTransform().Position(), (held + Vec3{10, 0, 0}));
  rb.SetKinematic(false);
  EXPECT_LT(Length(rb.Velocity()), 0.01f);
  Steps(1);
  EXPECT_LT(Length(rb.Velocity()), 9.81f * kDt * 1.01f);

  rb.SetKinematic(true);
  rb.SetPosition({-30, 20, 0});
  Steps(1);
  EXPECT_EQ(rb.Velocity(), Vec3{});
  rb.SetKinematic(false);
  Steps(5);
  EXPECT_LT(Length(rb.Velocity()), 9.81f * kDt * 5 * 1.01f);
  EXPECT_NEAR(box.GetTransform().Position().x, -30, 1e-4f);
  EXPECT_LT(box.GetTransform().Position().y, 20.0f);
}

TEST_F(PhysicsTest, SetPositionTeleportsAndStops) {
  SceneObject& ball = Ball({0, 5, 0});
  auto& rb = *ball.Get<RigidBody>();
  rb.SetVelocity({4, 0, 0});
  Steps(5);
  rb.SetPosition({50, 5, 50});
  EXPECT_EQ(ball.GetTransform().Position(), (Vec3{50, 5, 50}));
  EXPECT_EQ(rb.Velocity(), Vec3{});
  Steps(1);
  EXPECT_NEAR(ball.GetTransform().Position().x, 50, 1e-5f);
  EXPECT_LT(ball.GetTransform().Position().y, 5.0f);
}

struct ComCase {
  Vec3 com;
  bool rightsItself;
  const char* name;
};

class CenterOfMassTest : public PhysicsTest, public ::testing::WithParamInterface<ComCase> {};

// A cube tipped 70° onto its edge falls over, unless its centre of mass sits low enough to
// pull it back upright; either way the Transform is the object's origin, not the centre of mass.
TEST_P(CenterOfMassTest, LowCentreOfMassRightsATippedBox) {
  Ground();
  SceneObject& box = world_.CreateObject("Box");
  box.GetTransform().SetPosition({0, 0.75f, 0});
  box.GetTransform().SetRotation(Quat::AngleAxis(70, Vec3::Forward()));
  box.Add<RigidBody>(RigidBody::Def{.mass = 10, .centerOfMass = GetParam().com});
  box.Add<BoxCollider>();
  Steps(400);
  const float upright = box.GetTransform().Up().y;
  if (GetParam().rightsItself) {
    EXPECT_GT(upright, 0.99f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.Get<RigidBody>()->WorldCenterOfMass().y, -0.5f, 0.03f);
  } else {
    EXPECT_LT(upright, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, CenterOfMassTest,
                         ::testing::Values(ComCase{{0, 0, 0}, false, "AtCentre"},
                                           ComCase{{0, -1, 0}, true, "WellBelow"}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] continuous collision

// A fast car-like body (a box and a skid, its centre of mass below both) fired at a surface: a
// continuous body stops at it whatever its speed, the centre of its box never past it; without
// it, the body passes thin walls and the terrain in one step.
struct SweepCase {
  const char* name;
  Vec3 start, velocity;
  bool continuous;
  bool passes;  // ends on the far side of the surface
};

class SweepTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  SceneObject& Wall() {  // 0.2 m thick, across z = 10
    SceneObject& w = world_.CreateObject("Wall");
    w.GetTransform().SetPosition({0, 0, 10});
    w.Add<BoxCollider>(BoxCollider::Def{.size = {20, 20, 0.2f}});
    return w;
  }
  static bool FarSide(const SweepCase& c, Vec3 p) { return c.velocity.y < 0 ? p.y < 0 : p.z > 10; }
};

TEST_P(SweepTest, AFastBodyStopsAtTheSurfaceOnlyWhenContinuous) {
  const SweepCase& c = GetParam();
  if (c.velocity.y < 0)
    FlatTerrain();
  else
    Wall();
  SceneObject& body = world_.CreateObject("Body");
  body.GetTransform().SetPosition(c.start);
  auto& rb = body.Add<RigidBody>(RigidBody::Def{
      .mass = 500, .useGravity = false, .centerOfMass = {0, -1, 0}, .continuous = c.continuous});
  body.Add<BoxCollider>(BoxCollider::Def{.size = {1.2f, 0.65f, 1.9f}, .center = {0, -0.3f, 0}});
  body.Add<SphereCollider>(SphereCollider::Def{.radius = 0.3f, .center = {0, -0.7f, 0}});
  Steps(1);
  rb.SetVelocity(c.velocity);
  bool crossed = false;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    crossed |= FarSide(c, body.GetTransform().TransformPoint({0, -0.3f, 0}));
  }
  EXPECT_EQ(crossed, c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SweepTest,
    ::testing::Values(SweepCase{"ThinWallAt60", {0, 0, 0}, {0, 0, 60}, true, false},
                      SweepCase{"ThinWallAt200", {0, 0, 0}, {0, 0, 200}, true, false},
                      SweepCase{"ThinWallAt200Discrete", {0, 0, 0}, {0, 0, 200}, false, true},
                      SweepCase{"TerrainAt80", {3, 20, 3}, {0, -80, 0}, true, false},
                      SweepCase{"TerrainAt300", {3, 30, 3}, {0, -300, 5}, true, false},
                      SweepCase{"TerrainAt300Discrete", {3, 30, 3}, {0, -300, 5}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw::test
