// The autopilot: what it decides from what it sees, and that it reaches balls through the
// player's own controls in both input modes.
#include <string>

#include "CarFixture.hpp"
#include "GameFixture.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/Autopilot.hpp"

namespace purrwagon {
namespace {

using View = Autopilot::View;

// A car at the origin, 1 above the ground plane's zero, upright and at speed 10. Tests then change
// only the fields they are about.
View Facing(pw::Vec3 forward) {
  View v;
  v.position = {0, 1, 0};
  v.forward = forward;
  v.up = {0, 1, 0};
  v.speed = 10;
  return v;
}

// One view and the command expected from it. Both keep and target are indices into prizes, with -1
// for none; keep is the prize chosen before. The keep-out areas come last with a default so that
// most rows can leave them out.
struct DecideCase {
  const char* name;
  std::vector<Autopilot::Prize> prizes;
  std::vector<pw::Vec3> bad;
  int keep;
  float speed;
  int target;       // expected
  float steerSign;  // expected sign of the steer (0: none)
  float throttle;
  std::vector<Autopilot::Area> keepOut = {};
};

class DecideTest : public ::testing::TestWithParam<DecideCase> {};

// Steering is checked by direction only, with 0.05 either side of zero counted as straight, so the
// exact strength may change. The throttle is compared exactly and is 1, 0 or -1 in the table.
TEST_P(DecideTest, ChoosesAndSteers) {
  const DecideCase& c = GetParam();
  View v = Facing({0, 0, 1});
  v.prizes = c.prizes;
  v.badBalls = c.bad;
  v.speed = c.speed;
  v.keepOut = c.keepOut;
  Autopilot::Command cmd = Autopilot::Decide(v, c.keep);
  EXPECT_EQ(cmd.target, c.target);
  if (c.steerSign > 0) {
    EXPECT_GT(cmd.steer, 0.05f);
  } else if (c.steerSign < 0) {
    EXPECT_LT(cmd.steer, -0.05f);
  } else {
    EXPECT_NEAR(cmd.steer, 0, 0.05f);
  }
  EXPECT_GE(cmd.steer, -1);
  EXPECT_LE(cmd.steer, 1);
  EXPECT_EQ(cmd.throttle, c.throttle);
}

// Positive steer is to the right, so a ball at x = -10 expects 1; in reverse the sign turns over,
// and a ball behind on the right expects -1. The bad ball in the dodge case is 25 short of the
// prize and is avoided, while the guard only 2.5 from its prize (1.5 across, 2 along) is not. The
// special ball, with 10 as its second value, wins at a distance of about 72 against 9.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecideTest,
    ::testing::Values(
        // Right is towards -x for a car facing +z.
        DecideCase{"BallOnTheRight", {{{-10, 1, 10}}}, {}, -1, 10, 0, 1, 1},
        DecideCase{"BallOnTheLeft", {{{10, 1, 10}}}, {}, -1, 10, 0, -1, 1},
        DecideCase{"AheadBeatsNearerBehind", {{{0, 1, -9}}, {{0, 1, 14}}}, {}, -1, 10, 1, 0, 1},
        DecideCase{"KeepsItsTargetWhenItIsNearlyAsGood",
                   {{{1, 1, 20}}, {{-1, 1, 19}}},
                   {},
                   0,
                   10,
                   0,
                   -1,
                   1},
        DecideCase{"DodgesABadBallOnItsPath", {{{0, 1, 30}}}, {{-1.5f, 1, 5}}, -1, 10, 0, -1, 1},
        DecideCase{
            "DrivesThroughTheGuardsNearItsPrize", {{{0, 1, 8}}}, {{-1.5f, 1, 6}}, -1, 10, 0, 0, 1},
        DecideCase{"IgnoresFarBadBalls", {{{0, 1, 30}}}, {{-1.5f, 1, 25}}, -1, 10, 0, 0, 1},
        DecideCase{"SkipsBallsHighUpOrOutOfTheField",
                   {{{0, 9, 5}}, {{0, 1, 95}}, {{30, 1, 0}}},
                   {},
                   -1,
                   10,
                   2,
                   -1,
                   1},
        DecideCase{"LiftsOffWhenFast", {{{0, 1, 30}}}, {}, -1, 30, 0, 0, 0},
        DecideCase{"ASpecialBallFarOffBeatsAGoodBallNear",
                   {{{5, 1, 8}}, {{-40, 1, 60}, 10}},
                   {},
                   -1,
                   10,
                   1,
                   1,
                   1},
        DecideCase{"PrefersAnUnguardedBall",
                   {{{0, 1, 20}}, {{-6, 1, 24}}},
                   {{0, 1, 22}, {1, 1, 18}, {-1, 1, 19}},
                   -1,
                   10,
                   1,
                   1,
                   1},
        // The area reaches further to the right, so it passes it on the left.
        DecideCase{
            "GoesRoundAKeepOutArea", {{{0, 1, 40}}}, {}, -1, 10, 0, -1, 1, {{-3, 10, 1, 20}}},
        DecideCase{"SkipsPrizesInsideAKeepOutArea",
                   {{{0, 1, 15}}, {{20, 1, -5}}},
                   {},
                   -1,
                   10,
                   1,
                   -1,
                   1,
                   {{-3, 10, 3, 20}}},
        DecideCase{"BacksUpForAPrizeCloseBehind", {{{-2, 1, -4}}}, {}, -1, 3, 0, -1, -1},
        DecideCase{"NoBallHeadsForTheMiddle", {}, {}, -1, 10, -1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The car points almost straight down and the prize at x = 20 lies off to the side. Both would
// upset ordinary steering, so an exact zero shows that inLoop overrides the choice of a prize.
TEST(AutopilotDecide, InALoopItHoldsStraightOnAtFullThrottle) {
  View v = Facing({0, -1, 0.1f});
  v.inLoop = true;
  v.prizes = {{{20, 1, 0}}};
  Autopilot::Command c = Autopilot::Decide(v, -1);
  EXPECT_EQ(c.steer, 0);
  EXPECT_EQ(c.throttle, 1);
}

// [SECTION] driving for real

class AutopilotDrivingTest : public testing::CarFixture,
                             public ::testing::WithParamInterface<bool> {
 protected:
  // Balls that stand still; a ball the car comes within reach of counts as caught.
  int CatchAll(const std::vector<pw::Vec3>& at, int frameLimit) {
    // Bare objects with only a tag and a position, with no behaviour added to them here.
    for (pw::Vec3 p : at) {
      pw::SceneObject& b = World().CreateObject("Goodball");
      b.SetTag("Goodball");
      b.GetTransform().SetPosition(p);
    }
    int caught = 0;
    // Stops as soon as all the balls are caught, so the frame limit is only used up when the car
    // fails to reach one. Distance is measured between the two positions, not between surfaces.
    for (int i = 0; i < frameLimit && caught < static_cast<int>(at.size()); ++i) {
      Frame();
      for (pw::SceneObject* b : World().FindAllWithTag("Goodball"))
        if (pw::Distance(b->GetTransform().Position(), Car().GetTransform().Position()) < 2.0f) {
          World().Destroy(*b);
          ++caught;
        }
    }
    return caught;
  }
};

TEST_P(AutopilotDrivingTest, ItFetchesBallsAllOverTheFieldThroughThePlayersControls) {
  const bool touch = GetParam();
  LoadCar(touch);
  auto& pilot = World().CreateObject("Autopilot").Add<Autopilot>();
  // The pilot gets its car and controls by hand, since it is created here and not loaded with a
  // scene. Both are set before the first frame runs.
  pilot.purrwagon_root = &Car();
  pilot.Controls = &Controls();
  const float y = kGround + 0.5f;
  // The balls lie on both sides of the field and at both ends, so the car has to turn round to
  // reach them all. It has 3600 frames for the five.
  const int caught =
      CatchAll({{20, y, -60}, {-30, y, -20}, {40, y, 30}, {-10, y, 60}, {0, y, -80}}, 60 * 60);
  EXPECT_EQ(caught, 5);
  // Looks at the input of the mode not in use, which must stay at rest: the pilot has to drive
  // through the controls the player would have in this mode.
  if (touch) {
    EXPECT_EQ(World().Input().GetAxisRaw("Vertical"), 0) << "no keys in touch mode";
  } else {
    EXPECT_EQ(TouchControls::TouchInputVertical, 0) << "no buttons in keyboard mode";
  }
}

TEST_P(AutopilotDrivingTest, ItPressesRWhenTheCarLiesOnItsRoof) {
  LoadCar(GetParam());
  auto& pilot = World().CreateObject("Autopilot").Add<Autopilot>();
  pilot.purrwagon_root = &Car();
  pilot.Controls = &Controls();
  Steps(150);
  // Half a turn about the z axis makes the car's up direction point down. It is put down at (30,
  // 30), about 109 from the place it must return to, so the final distance check cannot pass
  // without a reset.
  Body().SetRotation(pw::Quat::AngleAxis(180, {0, 0, 1}));
  Body().SetPosition({30, kGround + 1.5f, 30});
  // The sound marks the reset. The index of the first frame that plays it is kept, and -1 after
  // 300 frames means it was never heard.
  int meowAt = -1;
  for (int i = 0; i < 5 * 60 && meowAt < 0; ++i) {
    Frame();
    if (SoundEvent("MeowSound", "play")) meowAt = i;
  }
  ASSERT_GE(meowAt, 0) << "no reset";
  EXPECT_GT(meowAt, 60) << "it gives the car a moment first";
  EXPECT_GT(Car().GetTransform().Up().y, 0.99f);
  EXPECT_LT(pw::Distance(Car().GetTransform().Position(), {0, 3.75f, -75}), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutopilotDrivingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Keyboard"; });

}  // namespace
}  // namespace purrwagon

namespace purrwagon {
namespace {

class AttractModeTest : public testing::GameFixture {
 protected:
  // DemoConfig has to be static: it runs while the base class is being constructed, before this
  // object's own part exists.
  AttractModeTest() : GameFixture(DemoConfig()) {}
  static pw::World::Config DemoConfig() {
    pw::World::Config c;
    c.demo = true;
    return c;
  }
};

// The test sends no input, so the start can only come from the demo setting. The wait may last 600
// frames, well above the 200 allowed, so a title that never ends fails the check and does not hang
// the test.
TEST_F(AttractModeTest, TheAutopilotStartsAGameFromTheTitle) {
  Load(kBootstrap);
  int frames = FramesUntil([&] { return World().ActiveSceneIndex() == kPlay; }, 600);
  EXPECT_LT(frames, 200);  // two seconds of title, then the game
}

}  // namespace
}  // namespace purrwagon
