// R puts the car back at the reset point, upright and out of loop mode, and meows.
#include "CarFixture.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/ResetPosition.hpp"

namespace purrwagon {
namespace {

class ResetTest : public testing::CarFixture {
 protected:
  void PressR() {
    Press(pw::Key::R);
    Frame();
    Lift(pw::Key::R);
  }
};

TEST_F(ResetTest, RFromALoopUpsideDownPutsTheCarUprightAtTheResetPointOutOfLoopMode) {
  LoadCar();
  Frame();
  // As if high in a loop: upside down, loop mode on, its own gravity off.
  Body().SetPosition({0, 14, 10});
  Body().SetRotation(pw::Quat::AngleAxis(180, {1, 0, 0}));
  Body().SetVelocity({0, 0, -20});
  AddDownforce::RelativeDownforce = true;
  Body().SetUseGravity(false);
  PressR();
  EXPECT_TRUE(SoundEvent("MeowSound", "play"));
  EXPECT_FALSE(AddDownforce::RelativeDownforce);
  EXPECT_TRUE(Body().UseGravity());
  EXPECT_FALSE(Body().IsKinematic());
  EXPECT_EQ(Car().GetTransform().Rotation(), pw::Quat::Identity());
  EXPECT_LT(pw::Distance(Car().GetTransform().Position(), ResetPosition::kResetPoint), 0.05f);
  // It lands on its wheels at the reset point and stays there.
  Steps(100);
  const pw::Vec3 p = Car().GetTransform().Position();
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.z, -75, 0.05f);
  EXPECT_GT(Car().GetTransform().Up().y, 0.999f);
  EXPECT_LT(pw::Length(Body().Velocity() - pw::Vec3{0, Body().Velocity().y, 0}), 0.05f);
}

TEST_F(ResetTest, EveryPressPutsItAtTheSamePointAndMeowsAgain) {
  LoadCar();
  Frame();
  Press(pw::Key::W);
  Steps(80);
  Lift(pw::Key::W);
  int meows = 0;
  for (int i = 0; i < 3; ++i) {
    PressR();
    meows += SoundEvent("MeowSound", "play");
    EXPECT_LT(pw::Distance(Car().GetTransform().Position(), ResetPosition::kResetPoint), 0.05f);
    Frames(20);
  }
  EXPECT_EQ(meows, 3);
  // Holding R is one press.
  Press(pw::Key::R);
  Frame();
  Frame();
  EXPECT_FALSE(SoundEvent("MeowSound", "play"));
}

TEST_F(ResetTest, TheResetDoesNotAskWhetherTheGameIsOver) {
  LoadCar();
  Frame();
  pw::SceneObject& car = Car();
  car.GetTransform().SetPosition({10, 5, 10});
  GUI_Countdown::GameOver = true;
  car.SetActive(false);  // as the game-over sequence leaves it
  PressR();
  EXPECT_TRUE(SoundEvent("MeowSound", "play"));
  EXPECT_EQ(car.GetTransform().Position(), ResetPosition::kResetPoint);
}

}  // namespace
}  // namespace purrwagon
