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

struct SteerCase {
  const char* name;
  pw::Key key;
  float side;  // the sign of the turn's x (right is towards -x)
};

class FullSteerTest : public CarPhysicsTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(FullSteerTest, TwentySecondsAtFullThrottleAndFullLockNeverRollIt) {
  LoadCar();
  Steps(60);
  Press(pw::Key::W);
  Press(GetParam().key);
  float lowestUp = 1, lowestBody = 1e9f, minX = 0, maxX = 0, topSpeed = 0;
  for (int i = 0; i < 1000; ++i) {  // 20 s of steps
    Steps(1);
    const pw::Transform& t = Car().GetTransform();
    lowestUp = std::min(lowestUp, t.Up().y);
    lowestBody = std::min(lowestBody, t.Position().y);
    minX = std::min(minX, t.Position().x);
    maxX = std::max(maxX, t.Position().x);
    topSpeed = std::max(topSpeed, pw::Length(Flat(Body().Velocity())));
  }
  EXPECT_GT(lowestUp, 0.9f) << "it leaned more than 25 degrees";
  EXPECT_GT(lowestBody, kGround + 0.5f);
  EXPECT_GT(topSpeed, 8.0f) << "it should still be moving briskly round its circle";
  // It circles to its own side.
  EXPECT_GT(GetParam().side > 0 ? maxX : -minX, 3.0f);
  EXPECT_LT(GetParam().side > 0 ? -minX : maxX, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sides, FullSteerTest,
                         ::testing::Values(SteerCase{"Left", pw::Key::A, 1},
                                           SteerCase{"Right", pw::Key::D, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
