// The raycast car on flat terrain: rest height, driving direction, steering direction, and
// wheel rays that look through triggers.
#include <cmath>

#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

// Rest height of the car's origin: the mount points sit 0.1 m below it and the wheel hangs
// restLength + radius below them, less the sag: four springs of mass·stiffness carry m·g.
float RestHeight() {
  PhysicsWheel::Def d;
  return 0.1f + d.restLength + d.radius - 9.81f / (4 * d.stiffness);
}

TEST_F(PhysicsTest, ParkedCarRestsOnItsFourWheels) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  Steps(150);
  for (PhysicsWheel* w : Wheels(car)) {
    EXPECT_TRUE(w->IsGrounded());
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, w->Settings().radius, 0.01f);  // the wheel's centre, on the ground
    EXPECT_NEAR(w->GroundPoint().y, 0, 1e-3f);
    EXPECT_NEAR(w->GroundNormal().y, 1, 1e-3f);
  }
  EXPECT_NEAR(car.GetTransform().Position().y, RestHeight(), 0.02f);
  EXPECT_NEAR(car.GetTransform().Up().y, 1, 1e-3f);
  // Bullet's wheel impulses come after integration, so a parked car reads vy = +g·dt.
  const Vec3 v = car.Get<RigidBody>()->Velocity();
  EXPECT_LT(Length(Vec3{v.x, 0, v.z}), 0.01f);
  EXPECT_LT(std::fabs(v.y), 9.81f * 0.02f * 1.01f);
}

TEST_F(PhysicsTest, PositiveTorqueDrivesAlongPlusZ) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  Steps(50);
  const Vec3 start = car.GetTransform().Position();
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(300);
  Steps(100);
  const Vec3 moved = car.GetTransform().Position() - start;
  // 4 × 300 N·m / 0.35 m on 1200 kg: 2.86 m/s², about 5.7 m in 2 s.
  EXPECT_GT(moved.z, 4.0f);
  EXPECT_NEAR(moved.x, 0, 0.05f);
  EXPECT_GT(car.Get<RigidBody>()->Velocity().z, 4.0f);

  for (PhysicsWheel* w : Wheels(car)) {
    w->SetMotorTorque(0);
    w->SetBrakeTorque(2000);
  }
  Steps(150);
  const Vec3 v = car.Get<RigidBody>()->Velocity();
  EXPECT_LT(Length(Vec3{v.x, 0, v.z}), 0.05f);
}

struct SteerCase {
  float degrees;
  float side;  // expected sign of the sideways drift
  const char* name;
};

class SteerTest : public PhysicsTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, PositiveSteeringTurnsTowardsPlusX) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  Steps(50);
  for (PhysicsWheel* w : Wheels(car)) {
    w->SetMotorTorque(300);
    if (w->Object().Name() == "FrontWheel") w->SetSteerAngle(GetParam().degrees);
  }
  Steps(150);
  const Vec3 forward = car.GetTransform().Forward();
  EXPECT_GT(car.GetTransform().Position().x * GetParam().side, 1.0f);
  EXPECT_GT(forward.x * GetParam().side, 0.2f);
  // The visible front wheel is turned by the steer angle against the body (its axle, unlike
  // its forward axis, does not roll with it).
  Vec3 p;
  Quat q;
  Wheels(car)[1]->GetWorldPose(p, q);
  const float turn = Cross(car.GetTransform().Right(), q * Vec3::Right()).y;
  EXPECT_NEAR(turn, std::sin(GetParam().degrees * kDegToRad), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, SteerTest,
                         ::testing::Values(SteerCase{15, 1, "Positive"},
                                           SteerCase{-15, -1, "Negative"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger plate under the car crosses all four wheel rays: the rays must look through it
// (Bullet's own raycaster would stop at it and drop the car), and so must game raycasts.
TEST_F(PhysicsTest, WheelRaysAndRaycastsIgnoreTriggers) {
  FlatTerrain();
  SceneObject& plate = world_.CreateObject("Plate");
  plate.GetTransform().SetPosition({0, 0.3f, 0});
  plate.Add<BoxCollider>(BoxCollider::Def{.size = {4, 0.1f, 6}, .isTrigger = true});
  SceneObject& car = Car({0, 1.2f, 0});
  Steps(150);
  for (PhysicsWheel* w : Wheels(car)) {
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(w->GroundPoint().y, 0, 1e-3f);
  }
  EXPECT_NEAR(car.GetTransform().Position().y, RestHeight(), 0.02f);

  RaycastHit hit;
  ASSERT_TRUE(physics_.Raycast({2.5f, 5, 0}, {0, -2, 0}, 10, hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.distance, 5, 1e-3f);
  EXPECT_EQ(hit.object, world_.Find("Terrain"));
  EXPECT_EQ(hit.body, nullptr);
  ASSERT_TRUE(physics_.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, &car);
}

TEST_F(PhysicsTest, TeleportedCarSettlesWhereItWasPut) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(300);
  Steps(100);
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(0);
  auto& rb = *car.Get<RigidBody>();
  rb.SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  rb.SetPosition({20, 1.2f, -20});
  EXPECT_EQ(rb.Velocity(), Vec3{});
  Steps(100);
  EXPECT_NEAR(car.GetTransform().Position().x, 20, 0.05f);
  EXPECT_NEAR(car.GetTransform().Position().z, -20, 0.05f);
  EXPECT_NEAR(car.GetTransform().Forward().x, 1, 1e-3f);
  EXPECT_NEAR(car.GetTransform().Position().y, RestHeight(), 0.02f);
}

}  // namespace
}  // namespace pw::test
