// The raycast car on flat terrain: rest height, driving direction, steering direction, and
// wheel rays that look through triggers.
#include <algorithm>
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

// The drive model in the Bullet world: a governed motor holds its top speed, a torque against
// the roll brakes far harder than the motor pulls and then drives the car backwards, no faster
// than the reverse top speed.
TEST_F(PhysicsTest, AGovernedMotorHoldsItsTopSpeedAndATorqueAgainstTheRollBrakes) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  auto& rb = *car.Get<RigidBody>();
  for (PhysicsWheel* w : Wheels(car)) {
    PhysicsWheel::Def d = w->Settings();
    d.topSpeed = 10;
    d.reverseTopSpeed = 3;
    d.torqueFadeStart = 0.5f;
    d.counterBrake = 4;
    w->SetSettings(d);
  }
  Steps(50);
  // 4 × 300 N·m / 0.35 m on 1200 kg: 2.86 m/s² up to 5 m/s.
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(300);
  float fastest = 0;
  for (int i = 0; i < 500; ++i) {
    Steps(1);
    fastest = std::max(fastest, rb.Velocity().z);
  }
  EXPECT_LE(fastest, 10.0f);
  EXPECT_GT(rb.Velocity().z, 9.9f);

  // Against the roll: 4 × 2.86 m/s² of brake stops 10 m/s in under a second (the motor alone
  // would take 3.5 s).
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(-300);
  int steps = 0;
  while (rb.Velocity().z > 0.5f && steps < 500) {
    Steps(1);
    ++steps;
  }
  EXPECT_LT(steps, 50);
  float fastestBack = 0;
  for (int i = 0; i < 500; ++i) {
    Steps(1);
    fastestBack = std::max(fastestBack, -rb.Velocity().z);
  }
  EXPECT_LE(fastestBack, 3.0f);
  EXPECT_GT(-rb.Velocity().z, 2.9f);
}

// The steering servo turns the wheel, and the wheel's pose, at its rate towards the commanded
// angle.
TEST_F(PhysicsTest, TheWheelTurnsTowardsItsCommandedAngleAtTheServosRate) {
  FlatTerrain();
  SceneObject& car = Car({0, 1.2f, 0});
  PhysicsWheel& front = *Wheels(car)[1];
  PhysicsWheel::Def d = front.Settings();
  d.steerRate = 50;  // 1° a step
  front.SetSettings(d);
  Steps(50);
  front.SetSteerAngle(20);
  Steps(10);
  EXPECT_NEAR(front.CurrentSteerAngle(), 10, 1e-3f);
  Vec3 p;
  Quat q;
  front.GetWorldPose(p, q);
  EXPECT_NEAR(Cross(car.GetTransform().Right(), q * Vec3::Right()).y, std::sin(10 * kDegToRad),
              1e-3f);
  Steps(20);
  EXPECT_NEAR(front.CurrentSteerAngle(), 20, 1e-3f);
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
