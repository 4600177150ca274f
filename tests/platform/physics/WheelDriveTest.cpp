// The wheel's drive model on its own: the motor's torque curve, a torque against the roll that
// brakes, and the steering servo with its lock shrinking at speed.
#include "platform/physics/WheelDrive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pw::test {
namespace {

// A 0.5 m wheel: 100 N·m is 200 N at the road.
constexpr PhysicsWheel::Def kDrive{.radius = 0.5f,
                                   .topSpeed = 20,
                                   .reverseTopSpeed = 5,
                                   .torqueFadeStart = 0.5f,
                                   .counterBrake = 3,
                                   .standstillSpeed = 0.5f};

// The rows fill this by position, so the order of the members matters. A row that leaves out the
// last one runs with kDrive. The expected drive force carries a sign, while the brake is a
// magnitude whichever way the wheel rolls.
struct ForceCase {
  const char* name;
  float torque, rollingSpeed;
  float drive, brake;  // expected, N
  PhysicsWheel::Def def = kDrive;
};

class DriveForcesTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(DriveForcesTest, TorqueAndRollGiveTheseForces) {
  const ForceCase& c = GetParam();
  const WheelForces f = DriveForces(c.def, c.torque, c.rollingSpeed);
  EXPECT_NEAR(f.drive, c.drive, 1e-3f);
  EXPECT_NEAR(f.brake, c.brake, 1e-3f);
}

// Starts from kDrive, so the radius, reverse top speed and fade start stay as they are there. Zero
// for topSpeed or counterBrake switches that feature off. The three floats are easy to swap
// without a compile error.
PhysicsWheel::Def With(float brakeTorque, float topSpeed, float counterBrake) {
  PhysicsWheel::Def d = kDrive;
  d.brakeTorque = brakeTorque;
  d.topSpeed = topSpeed;
  d.counterBrake = counterBrake;
  return d;
}

// Forwards the fade runs from 0.5 × 20 = 10 m/s to 20 m/s: at 15 half of 200 N is left, at 25 the
// factor is -0.5, and at 60 it is held at -1. In reverse it runs from 2.5 to 5 m/s, so 4 m/s
// leaves 0.4 × 200 = 80 N. Against the roll the brake is 3 × 200 = 600 N, and a brake torque of 50
// N·m adds 100 N. The names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveForcesTest,
    ::testing::Values(
        ForceCase{"FullFromRest", 100, 0, 200, 0}, ForceCase{"FullBelowTheFade", 100, 9.9f, 200, 0},
        ForceCase{"HalfWayDownTheFade", 100, 15, 100, 0},
        ForceCase{"NoneAtTopSpeed", 100, 20, 0, 0},
        ForceCase{"AgainstTheRollPastTopSpeed", 100, 25, -100, 0},
        ForceCase{"NoMoreThanFullPastTopSpeed", 100, 60, -200, 0},
        ForceCase{"ReverseFromRest", -100, 0, -200, 0},
        ForceCase{"ReverseFadesToItsOwnTopSpeed", -100, -4, -80, 0},
        ForceCase{"BackwardsTorqueRollingForwardsBrakes", -100, 10, 0, 600},
        ForceCase{"ForwardsTorqueRollingBackwardsBrakes", 100, -6, 0, 600},
        ForceCase{"BelowStandstillItDrives", -100, 0.4f, -200, 0},
        ForceCase{"NoTorqueNoForce", 0, 10, 0, 0},
        ForceCase{"TheBrakeTorqueAddsToTheCounterBrake", -100, 10, 0, 700, With(50, 20, 3)},
        ForceCase{"TheBrakeTorqueAloneWithoutTorque", 0, 10, 0, 100, With(50, 20, 3)},
        ForceCase{"NoTopSpeedNoFade", 100, 500, 200, 0, With(0, 0, 3)},
        ForceCase{"NoCounterBrakeDrivesAgainstTheRoll", -100, 10, -200, 0, With(0, 20, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A servo of 100°/s out and 200°/s back; the lock halves at 10 m/s. One step is 0.02 s.
constexpr PhysicsWheel::Def kServo{.steerRate = 100, .steerReturnRate = 200, .halfLockSpeed = 10};

// VehicleTest.cpp has a different SteerCase in the same namespace; the unnamed namespaces keep
// them apart only while the two are compiled separately.
struct SteerCase {
  const char* name;
  float current, commanded, speed;
  float expected;
  PhysicsWheel::Def def = kServo;
};

class SteerTowardsTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteerTowardsTest, OneStepOfTheServo) {
  const SteerCase& c = GetParam();
  EXPECT_NEAR(SteerTowards(c.def, c.current, c.commanded, c.speed, 0.02f), c.expected, 1e-4f);
}

// One step is 2° out or 4° back. The lock is divided by 1 + (speed / 10)², so 30° becomes 15° at
// 10 m/s and 6° at 20 m/s. A row with its own braces starts from the defaults of Def, not from
// kServo.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteerTowardsTest,
    ::testing::Values(
        SteerCase{"TurnsInAtItsRate", 0, 30, 0, 2}, SteerCase{"TurnsInToTheLeftToo", 0, -30, 0, -2},
        SteerCase{"StopsAtTheCommandedAngle", 29, 30, 0, 30},
        SteerCase{"ComesBackAtTheReturnRate", 20, 0, 0, 16},
        SteerCase{"StopsAtTheCentre", 2, 0, 0, 0},
        SteerCase{"BackToTheCentreBeforeTheOtherSide", 10, -30, 0, 6},
        SteerCase{"CrossingTheCentreStopsThereForAStep", 3, -30, 0, 0},
        SteerCase{"TheLockHalvesAtTheHalfLockSpeed", 15, 30, 10, 15},
        SteerCase{"AShrinkingLockPullsItBack", 20, 30, 10, 16},
        SteerCase{"AFifthOfTheLockAtTwiceTheSpeed", 6, 30, 20, 6},
        SteerCase{"WithoutARateAtOnce", 0, 30, 10, 15, {.halfLockSpeed = 10}},
        SteerCase{"WithoutAReturnRateBackAtTheTurningRate", 20, 0, 0, 18, {.steerRate = 100}},
        SteerCase{"WithoutAHalfLockSpeedFullLockAtAnySpeed", 0, 30, 100, 2, {.steerRate = 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holding a key from the centre: the angle climbs at the rate and settles on the lock.
TEST(SteerTowards, HeldItClimbsToTheLockAndStaysThere) {
  // Carried from step to step, since SteerTowards gets the current angle as an argument: 2°, 4°
  // and so on to 26° at step 13, then seven more steps that must not overshoot.
  float angle = 0;
  for (int step = 1; step <= 20; ++step) {
    angle = SteerTowards(kServo, angle, 26, 0, 0.02f);
    EXPECT_NEAR(angle, std::min(26.0f, 2.0f * static_cast<float>(step)), 1e-4f) << step;
  }
}

}  // namespace
}  // namespace pw::test
