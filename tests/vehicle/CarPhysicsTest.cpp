// The car on its four physics wheels: how it stands, turns, coasts and stays upright.
#include <algorithm>
#include <cmath>
#include <string>

#include "CarFixture.hpp"
#include "scenes/CarModel.hpp"

namespace purrwagon {
namespace {

class CarPhysicsTest : public testing::CarFixture {};

TEST_F(CarPhysicsTest, ItStartsAtTheResetPointFacingPlusZAndSettlesOnItsWheels) {
  LoadCar();
  EXPECT_EQ(Car().GetTransform().Position(), (pw::Vec3{0, 3.75f, -75}));
  EXPECT_EQ(Car().GetTransform().Rotation(), pw::Quat::Identity());
  Steps(100);
  for (pw::PhysicsWheel* w : Wheels()) {
    EXPECT_TRUE(w->IsGrounded());
    // The visible wheel stands on the ground where the model puts it.
    const pw::Vec3 model = w->Object().Children()[0]->GetTransform().Position();
    EXPECT_NEAR(model.y, kGround + CarModel::kWheelRadius, 0.01f);
  }
  const pw::Vec3 model = World().Find(CarModel::kRootName)->GetTransform().Position();
  EXPECT_NEAR(model.y, kGround, 0.01f) << "the body sits at the model's height over the road";
  EXPECT_NEAR(Car().GetTransform().Up().y, 1, 1e-3f);
  EXPECT_LT(pw::Length(Flat(Body().Velocity())), 0.01f);
}

TEST_F(CarPhysicsTest, FullThrottleIsQuickAndReleasingItCoastsToAStop) {
  LoadCar();
  Steps(60);
  Press(pw::Key::W);
  Steps(150);  // 3 s
  const float speed = Body().Velocity().z;
  EXPECT_GT(speed, 20.0f);
  EXPECT_LT(speed, 35.0f);
  EXPECT_NEAR(Car().GetTransform().Position().x, 0, 0.05f);
  Lift(pw::Key::W);
  Steps(200);  // drag 2: the speed falls by 4 % a step
  EXPECT_LT(pw::Length(Flat(Body().Velocity())), 0.05f);
}

// The car's heading about +y in degrees (0 along +z, positive towards +x).
float Heading(const pw::Transform& t) {
  return std::atan2(t.Forward().x, t.Forward().z) * pw::kRadToDeg;
}

float Wrapped(float degrees) {
  return std::remainder(degrees, 360.0f);
}

TEST_F(CarPhysicsTest, FullThrottleReachesTheTopSpeedSoonAndNeverPassesIt) {
  LoadCar();
  const float top = Wheels()[0]->Settings().topSpeed;
  ASSERT_GT(top, 20.0f);
  Steps(60);
  Press(pw::Key::W);
  float fastest = 0;
  int reached = -1;
  for (int i = 0; i < 500; ++i) {  // 10 s
    Steps(1);
    const float v = Body().Velocity().z;
    fastest = std::max(fastest, v);
    if (reached < 0 && v > 0.99f * top) reached = i;
  }
  EXPECT_LE(fastest, top);
  EXPECT_GE(reached, 0);
  EXPECT_LT(reached, 250) << "more than 5 s to top speed";
}

// From top speed the backward key stops the car sooner and in less road than letting go of the
// throttle (drag 2), and, held on, backs the car up no faster than its reverse top speed.
TEST_F(CarPhysicsTest, TheBrakeStopsSoonerAndShorterThanCoastingThenBacksUpSlowly) {
  struct Stop {
    int steps = 0;
    float metres = 0;
  };
  auto stopFromTopSpeed = [&](bool brake) {
    LoadCar();
    Steps(60);
    Press(pw::Key::W);
    Steps(300);
    Lift(pw::Key::W);
    if (brake) Press(pw::Key::S);
    Stop stop;
    const float from = Car().GetTransform().Position().z;
    while (Body().Velocity().z > 0.1f && stop.steps < 1000) {
      Steps(1);
      ++stop.steps;
    }
    stop.metres = Car().GetTransform().Position().z - from;
    return stop;
  };
  const Stop coasting = stopFromTopSpeed(false);
  const Stop braking = stopFromTopSpeed(true);
  EXPECT_LT(braking.steps * 2, coasting.steps) << "in less than half the time";
  EXPECT_LT(braking.metres, coasting.metres);
  EXPECT_GT(braking.metres, 3.0f) << "a brake, not a wall";

  const float reverseTop = Wheels()[0]->Settings().reverseTopSpeed;
  float fastestBack = 0;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    fastestBack = std::max(fastestBack, -Body().Velocity().z);
  }
  EXPECT_LE(fastestBack, reverseTop);
  EXPECT_GT(fastestBack, 0.95f * reverseTop);
  Lift(pw::Key::S);
}

// The wheels turn in at the servo's rate: a tap of the key turns the car a few degrees where the
// old all-or-nothing steering turned it 23 at the same speed; held, the wheels reach full lock.
TEST_F(CarPhysicsTest, ATapSteersALittleAndAHeldKeyRampsToFullLock) {
  LoadCar();
  pw::PhysicsWheel& front = *Wheels()[0];
  const float lock = std::fabs(Drive().maxSteeringAngle);
  Steps(60);
  Press(pw::Key::D);
  Steps(1);
  EXPECT_GT(std::fabs(front.CurrentSteerAngle()), 0.0f);
  EXPECT_LT(std::fabs(front.CurrentSteerAngle()), 0.2f * lock) << "full lock at once";
  Steps(25);
  EXPECT_NEAR(std::fabs(front.CurrentSteerAngle()), lock, 1e-3f) << "standing, the full lock";
  Lift(pw::Key::D);
  Steps(25);
  EXPECT_EQ(front.CurrentSteerAngle(), 0.0f);

  Press(pw::Key::W);
  while (Body().Velocity().z < 15) Steps(1);
  const float before = Heading(Car().GetTransform());
  Press(pw::Key::D);
  Steps(5);  // 0.1 s
  Lift(pw::Key::D);
  Steps(25);
  EXPECT_LT(std::fabs(Wrapped(Heading(Car().GetTransform()) - before)), 12.0f);
  Lift(pw::Key::W);
}

struct SteerCase {
  const char* name;
  pw::Key key;
  float side;  // the sign of the turn about +y (right turns towards -x)
};

class FullSteerTest : public CarPhysicsTest, public ::testing::WithParamInterface<SteerCase> {};

// Held full lock at full throttle: the car never leans far, circles to its own side and, as it
// gathers speed, the lock eases off so that the circle at top speed is a wide one.
TEST_P(FullSteerTest, TwentySecondsAtFullThrottleAndFullLockNeverRollIt) {
  LoadCar();
  Steps(60);
  Press(pw::Key::W);
  Press(GetParam().key);
  float lowestUp = 1, lowestBody = 1e9f, turned = 0;
  float heading = Heading(Car().GetTransform());
  for (int i = 0; i < 1000; ++i) {  // 20 s of steps
    Steps(1);
    const pw::Transform& t = Car().GetTransform();
    lowestUp = std::min(lowestUp, t.Up().y);
    lowestBody = std::min(lowestBody, t.Position().y);
    const float now = Heading(t), yaw = Wrapped(now - heading);
    turned += yaw;
    heading = now;
  }
  EXPECT_GT(lowestUp, 0.9f) << "it leaned more than 25 degrees";
  EXPECT_GT(lowestBody, kGround + 0.5f);
  EXPECT_GT(turned * GetParam().side, 720.0f) << "twice round, to its own side";
  const float lock = std::fabs(Drive().maxSteeringAngle);
  EXPECT_LT(std::fabs(Wheels()[0]->CurrentSteerAngle()), 0.2f * lock) << "full lock at speed";
  // Round its circle at speed: the radius is its speed over its rate of turn.
  const float speed = pw::Length(Flat(Body().Velocity()));
  const float before = Heading(Car().GetTransform());
  Steps(50);
  const float rate = std::fabs(Wrapped(Heading(Car().GetTransform()) - before)) * pw::kDegToRad;
  EXPECT_GT(speed, 0.85f * Wheels()[0]->Settings().topSpeed);
  EXPECT_GT(speed / rate, 12.0f) << "too tight at speed";
  EXPECT_LT(speed / rate, 30.0f) << "too wide for the field";
}

INSTANTIATE_TEST_SUITE_P(Sides, FullSteerTest,
                         ::testing::Values(SteerCase{"Left", pw::Key::A, 1},
                                           SteerCase{"Right", pw::Key::D, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
