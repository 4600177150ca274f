// Bad balls: which candidate each one turns to (the car first, earlier objects winning ties),
// how far it flies per frame, and flying on without turning after the game.
#include <limits>
#include <vector>

#include "FieldFixture.hpp"
#include "field/BadballScript.hpp"

namespace purrwagon {
namespace {

class BadballTest : public testing::FieldFixture {
 protected:
  void SetUp() override { StartBare(); }
  pw::SceneObject& Candidate(const char* tag, pw::Vec3 at) {
    pw::SceneObject& o = World().CreateObject(tag);
    o.SetTag(tag);
    o.GetTransform().SetPosition(at);
    return o;
  }
  pw::SceneObject& Ball(pw::Vec3 at = {}) { return World().Instantiate("Badball", at); }
  static pw::Vec3 Forward(pw::SceneObject& o) { return o.GetTransform().Forward(); }
  static void ExpectNear(pw::Vec3 a, pw::Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }
};

struct TargetCase {
  const char* name;
  std::vector<std::pair<const char*, pw::Vec3>> candidates;  // created in this order
  int expected;                                              // index into candidates
};

class BadballTargetTest : public BadballTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(BadballTargetTest, TurnsAtOnceToTheNearestCandidate) {
  const TargetCase& c = GetParam();
  std::vector<pw::SceneObject*> made;
  for (const auto& [tag, at] : c.candidates) made.push_back(&Candidate(tag, at));
  pw::SceneObject& ball = Ball();
  Frames(2);  // start hook, then the first chase step
  auto& script = *ball.Get<BadballScript>();
  ASSERT_EQ(script.target, &made[c.expected]->GetTransform());
  const pw::Vec3 want = pw::Normalized(made[c.expected]->GetTransform().Position());
  ExpectNear(Forward(ball), want);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, BadballTargetTest,
    ::testing::Values(
        TargetCase{"CarNearer", {{"Goodball", {0, 0, 9}}, {"Player", {5, 0, 0}}}, 1},
        TargetCase{"BallNearer", {{"Player", {0, 0, 9}}, {"Goodball", {0, 5, 0}}}, 1},
        // At the same squared distance the car wins, even when the ball is older.
        TargetCase{"TieGoesToTheCar", {{"Goodball", {0, 0, 6}}, {"Player", {0, 6, 0}}}, 1},
        TargetCase{"TieBetweenBallsGoesToTheOlder",
                   {{"Goodball", {6, 0, 0}}, {"Goodball", {-6, 0, 0}}, {"Player", {0, 0, 40}}},
                   0},
        TargetCase{"FarAwayStillCounts", {{"Goodball", {0, 0, 900}}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The shared search gives what a scan of the whole list gives, ties included: whole-number
// positions on a small grid make many candidates equally near.
TEST_F(BadballTest, TheSharedSearchAgreesWithAScanOfTheWholeList) {
  std::vector<BadballTargets::Candidate> list;
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) -
                              range / 2);
  };
  list.reserve(150);
  for (int i = 0; i < 150; ++i)
    list.push_back({&World().CreateObject("Candidate"), {next(20), next(4), next(20)}});
  BadballTargets targets;
  targets.Set(list);
  for (int q = 0; q < 2000; ++q) {
    const pw::Vec3 from{next(30), next(6), next(30)};
    pw::SceneObject* scan = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& c : list) {
      const pw::Vec3 d = c.position - from;
      if (pw::Dot(d, d) < best) best = pw::Dot(d, d), scan = c.object;
    }
    ASSERT_EQ(targets.Nearest(from), scan) << "query " << q;
  }
  targets.Set({});
  EXPECT_EQ(targets.Nearest({}), nullptr);
}

TEST_F(BadballTest, FliesTenUnitsASecondAlongItsNewForwardBySettingItsPosition) {
  Candidate("Player", {0, 30, 40});
  pw::SceneObject& ball = Ball({0, 0, 0});
  Frame();
  for (int i = 0; i < 30; ++i) {
    const pw::Vec3 p = ball.GetTransform().Position();
    Frame();
    ExpectNear(ball.GetTransform().Position(), p + Forward(ball) * (10.0f / 60.0f));
  }
  ExpectNear(Forward(ball), pw::Normalized(pw::Vec3{0, 30, 40} - ball.GetTransform().Position()),
             1e-3f);
}

TEST_F(BadballTest, TurnsToTheNextCandidateOnceItsTargetIsGone) {
  pw::SceneObject& near = Candidate("Goodball", {0, 0, 5});
  Candidate("Goodball", {20, 0, 0});
  pw::SceneObject& ball = Ball();
  Frames(2);
  World().Destroy(near);
  Frame();  // destroyed at the end of this frame, and no longer found during it
  ExpectNear(Forward(ball), pw::Normalized(pw::Vec3{20, 0, 0} - ball.GetTransform().Position()),
             1e-3f);
}

TEST_F(BadballTest, WithoutCandidatesItKeepsALiveTargetOrFliesStraightOn) {
  pw::SceneObject& car = Candidate("Player", {0, 0, 20});
  pw::SceneObject& ball = Ball();
  Frames(2);
  car.SetActive(false);  // no candidate: the target stays the car, which still exists
  car.GetTransform().SetPosition({20, 0, 20});
  Frame();
  ExpectNear(Forward(ball), pw::Normalized(pw::Vec3{20, 0, 20} - ball.GetTransform().Position()),
             1e-3f);
  World().Destroy(car);
  Frame();
  const pw::Vec3 heading = Forward(ball);
  for (int i = 0; i < 10; ++i) Frame();
  ExpectNear(Forward(ball), heading);
  EXPECT_GT(pw::Length(ball.GetTransform().Position()), 1.5f);
}

TEST_F(BadballTest, AfterTheGameItFliesOnWithoutTurning) {
  pw::SceneObject& car = Candidate("Player", {0, 0, 30});
  pw::SceneObject& ball = Ball();
  Frames(2);
  GUI_Countdown::GameOver = true;
  car.GetTransform().SetPosition({30, 0, 0});
  const pw::Vec3 heading = Forward(ball);
  for (int i = 0; i < 60; ++i) {
    const pw::Vec3 p = ball.GetTransform().Position();
    Frame();
    ExpectNear(ball.GetTransform().Position(), p + heading * (10.0f / 60.0f));
  }
  ExpectNear(Forward(ball), heading);
  GUI_Countdown::GameOver = false;
}

}  // namespace
}  // namespace purrwagon
