// The car's contact rules in the play scene on real Bullet: catching good balls, bad-ball hits
// (thirty in a row, and the wave they bring), the special balls, loop mode in and out, and the
// loop's push.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "field/FieldFixture.hpp"
#include "field/LoadBadballs.hpp"
#include "gameplay/CollisionScript.hpp"
#include "gameplay/GUI_Score.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/AnimationPlayer.hpp"
#include "vehicle/AddDownforce.hpp"

namespace purrwagon {
namespace {

class ContactRulesTest : public testing::FieldFixture {
 protected:
  void SetUp() override {
    StartPlay();
    Settle();
    KeepTime();
  }
  CollisionScript& Rules() { return *Car().Get<CollisionScript>(); }
  pw::RigidBody& Body() { return *Car().Get<pw::RigidBody>(); }
  std::vector<std::string> SpawnedNames() const {
    std::vector<std::string> out;
    for (const auto& s : Spawns()) out.push_back(s.name);
    return out;
  }
  // Runs frames until an object of `tag` is destroyed; that frame's events stay readable.
  int FramesUntilDestroyed(const std::string& tag, int limit = 120) {
    return FramesUntil([&] { return World().Events().Count("destroy", "tag", pw::Json(tag)) > 0; },
                       limit);
  }
  bool Shown(const std::string& text) { return !Labels(text).empty(); }
  int SpecialBalls() {
    int n = 0;
    for (const auto& o : World().Objects()) n += o->Name() == "Specialball" && o->Live();
    return n;
  }
};

TEST_F(ContactRulesTest, AGoodBallCaughtGivesAPointThreeSecondsTwoLabelsAndATailShake) {
  World().Instantiate("Goodball", CarPosition() + pw::Vec3{0, 2.5f, 0});
  const int score = GUI_Score::Score;
  float before = GUI_Countdown::timeLeft;
  FramesUntil([&] {
    if (World().Events().Count("destroy", "tag", pw::Json("Goodball")) > 0) return true;
    before = GUI_Countdown::timeLeft;
    return false;
  });
  EXPECT_EQ(GUI_Score::Score, score + 1);
  EXPECT_NEAR(GUI_Countdown::timeLeft, before + 3 - kDt, 1e-3f);
  EXPECT_EQ(SpawnedNames(), (std::vector<std::string>{"GUI_IncreaseTime", "GUI_IncreaseScore"}));
  EXPECT_TRUE(SoundEvent("CollisionGoodball", "play"));
  const auto& anim = *World().Find("purrwagon_root")->GetInChildren<pw::AnimationPlayer>();
  EXPECT_EQ(anim.Current(), "tailshake");
  Frame();
  EXPECT_TRUE(Shown("+3s"));
  EXPECT_TRUE(Shown("+1"));
  Frames(59);
  EXPECT_EQ(anim.Current(), "tail");
}

TEST_F(ContactRulesTest, ABadBallThatHitsTakesThreeSecondsAndIsGone) {
  World().Instantiate("Badball", CarPosition() + pw::Vec3{0, 3, 2});
  float before = GUI_Countdown::timeLeft;
  FramesUntil([&] {
    if (World().Events().Count("destroy", "tag", pw::Json("Badball")) > 0) return true;
    before = GUI_Countdown::timeLeft;
    return false;
  });
  EXPECT_NEAR(GUI_Countdown::timeLeft, before - 3 - kDt, 1e-3f);
  EXPECT_EQ(SpawnedNames(), std::vector<std::string>{"GUI_DecreaseTime"});
  EXPECT_TRUE(SoundEvent("CollisionBadball", "play"));
  EXPECT_EQ(Rules().BadballsDestroyed, 1);
  Frame();
  EXPECT_TRUE(Shown("-3s"));
}

// Bad balls are moved by setting their position, which in Bullet pushes like an infinite mass:
// the car must feel none of it.
TEST_F(ContactRulesTest, ThirtyHitsInARowLeaveTheCarWhereItIsAndTheLastBringsAWave) {
  const pw::Vec3 home = CarPosition();
  const pw::Vec3 from[] = {{0, 3, 0},  {0, 0.2f, 3}, {0, 0.5f, -3}, {3, 0.5f, 0},
                           {-3, 1, 0}, {2, 2, 2},    {-2, 2, -2},   {0, 6, 0.5f}};
  int hits = 0, waves = 0;
  for (int n = 0; n < 30; ++n) {
    World().Instantiate("Badball", CarPosition() + from[n % 8]);
    for (int i = 0; i < 40 && Rules().BadballsDestroyed == hits % 30; ++i) {
      KeepTime();
      Frame();
      const pw::Vec3 p = CarPosition();
      ASSERT_GT(p.y, home.y - 0.15f) << "pushed into the ground by hit " << n + 1;
      ASSERT_LT(p.y, home.y + 0.15f) << "launched by hit " << n + 1;
      ASSERT_LT(pw::Distance(p, home), 0.3f) << "shoved by hit " << n + 1;
      ASSERT_GT(Car().GetTransform().Up().y, 0.99f);
      const pw::Vec3 v = Body().Velocity();  // a parked car reads 4 g · 0.02 s upwards
      ASSERT_LT(std::hypot(v.x, v.z), 0.2f) << "hit " << n + 1 << " frame " << i;
      if (Spawned("Badball") == 30) ++waves;
    }
    ++hits;
    ASSERT_EQ(Rules().BadballsDestroyed, hits % 30) << "hit " << hits << " was not counted";
    EXPECT_EQ(waves, hits == 30 ? 1 : 0) << "after hit " << hits;
  }
}

TEST_F(ContactRulesTest, ASpecialBallGivesTenPointsAndSixSecondsOnce) {
  pw::SceneObject& special = *World().Find("Specialball");
  const int score = GUI_Score::Score;
  const int specials = SpecialBalls();
  special.GetTransform().SetPosition(CarPosition());
  float before = GUI_Countdown::timeLeft;
  FramesUntil([&] {
    if (World().Events().Count("destroy", "name", pw::Json("Specialball")) > 0) return true;
    before = GUI_Countdown::timeLeft;
    return false;
  });
  EXPECT_EQ(GUI_Score::Score, score + 10);
  EXPECT_NEAR(GUI_Countdown::timeLeft, before + 6 - kDt, 1e-3f);
  EXPECT_EQ(SpawnedNames(),
            (std::vector<std::string>{"GUI_IncreaseTimeSpecial", "GUI_IncreaseScoreSpecial"}));
  EXPECT_TRUE(SoundEvent("CollisionGoodball", "play"));
  Frame();
  EXPECT_TRUE(Shown("+6s"));
  EXPECT_TRUE(Shown("+10"));
  Frames(30);
  EXPECT_EQ(GUI_Score::Score, score + 10);
  EXPECT_EQ(SpecialBalls(), specials - 1);
}

TEST_F(ContactRulesTest, AfterTheGameATouchChangesNothing) {
  GUI_Countdown::GameOver = true;  // the car stays active: the rules themselves must ignore it
  pw::SceneObject& ball = World().Instantiate("Goodball", CarPosition() + pw::Vec3{0, 2.5f, 0});
  World().Instantiate("Badball", CarPosition() + pw::Vec3{0, 3, 0});
  const int score = GUI_Score::Score;
  const float time = GUI_Countdown::timeLeft;
  Frames(60);
  GUI_Countdown::GameOver = false;
  EXPECT_EQ(GUI_Score::Score, score);
  EXPECT_EQ(GUI_Countdown::timeLeft, time);
  EXPECT_FALSE(ball.Destroyed());
  EXPECT_EQ(Rules().BadballsDestroyed, 0);
}

// [SECTION] loop mode

class LoopModeTest : public ContactRulesTest {
 protected:
  // The car dropped onto the ring's lowest point, or onto the lane far from it, from high enough
  // that the landing presses its skid to the ground.
  void OntoTheLoop() { Body().SetPosition({0, 1.6f, -29.3f}); }
  void OntoTheLane() { Body().SetPosition({0, 2.5f, -60}); }
  bool Sound(const char* source, const char* action) { return SoundEvent(source, action); }
  // Runs frames until `pred`, collecting the sound events on the way.
  std::vector<std::string> SoundsUntil(const std::function<bool()>& pred) {
    std::vector<std::string> seen;
    FramesUntil(
        [&] {
          for (const auto& e : World().Events().Events())
            if (e["type"].AsString() == "sound" && e["action"].AsString() != "pitch")
              seen.push_back(e["source"].AsString() + " " + e["action"].AsString());
          return pred();
        },
        60);
    return seen;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(LoopModeTest, TouchingTheLoopEntersLoopModeAndTheTerrainLeavesIt) {
  OntoTheLoop();
  auto in = SoundsUntil([] { return AddDownforce::RelativeDownforce; });
  EXPECT_FALSE(Body().UseGravity());
  EXPECT_TRUE(Has(in, "MotorSound mute"));
  EXPECT_TRUE(Has(in, "Music1 mute"));
  EXPECT_TRUE(Has(in, "Music2 play"));

  // Another touch of a loop piece while the loop music plays does not restart it.
  Body().SetPosition({0, 3, -29.5f});
  Frames(3);
  auto again = SoundsUntil([&] { return Sound("MotorSound", "mute"); });
  EXPECT_FALSE(Has(again, "Music2 play"));
  EXPECT_TRUE(AddDownforce::RelativeDownforce);

  OntoTheLane();
  auto out = SoundsUntil([] { return !AddDownforce::RelativeDownforce; });
  EXPECT_TRUE(Body().UseGravity());
  EXPECT_TRUE(Has(out, "MotorSound unmute"));
  EXPECT_TRUE(Has(out, "Music1 unmute"));
  EXPECT_TRUE(Has(out, "Music2 stop"));
}

TEST_F(LoopModeTest, TheTerrainOutsideLoopModeOnlyRepeatsTheExitSettings) {
  Body().SetPosition(CarPosition() + pw::Vec3{0, 0.5f, 0});
  auto out = SoundsUntil([&] { return Sound("Music2", "stop"); });
  EXPECT_TRUE(Has(out, "Music1 unmute"));
  EXPECT_FALSE(AddDownforce::RelativeDownforce);
  EXPECT_TRUE(Body().UseGravity());
}

TEST_F(LoopModeTest, EnteringAndLeavingALoopExitVolumeEachEndLoopMode) {
  Body().SetKinematic(true);  // meets the volume and nothing solid
  pw::SceneObject& cube = *World().Find("LoopExitCube");
  const pw::Vec3 inside = cube.GetTransform().Position(), outside = inside + pw::Vec3{0, 0, 8};
  Body().SetPosition(outside);
  Frames(2);
  for (pw::Vec3 to : {inside, outside}) {
    AddDownforce::RelativeDownforce = true;
    Body().SetUseGravity(false);
    Body().SetPosition(to);
    Frames(2);
    EXPECT_FALSE(AddDownforce::RelativeDownforce);
    EXPECT_TRUE(Body().UseGravity());
  }
}

// [SECTION] the loop's push, on a rig of its own: a box pressed onto a flat "Loop" floor (as loop
// mode presses the car to the track) carrying the rules, so that only the push moves it.

// Presses its body down as AddDownforce does in a loop.
struct Press final : pw::Component {
  void OnPhysicsStep() override {
    Object().Get<pw::RigidBody>()->AddForce({0, -20, 0}, pw::ForceMode::Acceleration);
  }
};

struct PushCase {
  const char* name;
  float yaw;  // degrees: the rig's forward
  bool gameOver;
};

class LoopPushTest : public testing::FieldFixture, public ::testing::WithParamInterface<PushCase> {
 protected:
  void SetUp() override {
    StartBare();
    pw::SceneObject& floor = World().CreateObject("Floor");
    floor.SetTag("Loop");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = {800, 1, 800}});
    pw::SceneObject& model = World().CreateObject("Model");
    model.Add<pw::AnimationPlayer>();
    pw::SceneObject& scripts = World().CreateObject("Scripts");
    scripts.Add<LoadBadballs>();
    rig = &World().CreateObject("Rig");
    rig->SetTag("Player");
    rig->GetTransform().SetPosition({0, 0.5f, 0});
    rig->GetTransform().SetRotation(pw::Quat::Euler(0, GetParam().yaw, 0));
    body = &rig->Add<pw::RigidBody>(pw::RigidBody::Def{.mass = kMass});
    rig->Add<pw::BoxCollider>();
    rig->Add<Press>();
    auto& rules = rig->Add<CollisionScript>();
    auto sound = [&](const char* name) {
      return &World().CreateObject(name).Add<pw::SoundSource>();
    };
    rules.CollisionGoodballSound = sound("Catch");
    rules.CollisionBadballSound = sound("Hit");
    rules.MotorSoundAudioSource = sound("Motor");
    rules.Music1 = sound("Music1");
    rules.Music2 = sound("Music2");
    rules.purrwagon_prefab = &model;
    rules.Scripts = &scripts;
  }
  static constexpr float kMass = 1000;
  pw::SceneObject* rig = nullptr;
  pw::RigidBody* body = nullptr;
};

TEST_P(LoopPushTest, WhileItTouchesALoopPieceTheCarIsPushedAlongItsForward) {
  FramesUntil([] { return AddDownforce::RelativeDownforce; }, 30);
  Frames(3);  // from here on every step is a contact-stay step
  const pw::Vec3 forward = rig->GetTransform().Forward();
  const float v0 = pw::Dot(body->Velocity(), forward);
  const int64_t s0 = World().Time().physicsSteps;
  GUI_Countdown::GameOver = GetParam().gameOver;  // the push does not look at the game state
  Frames(12);
  GUI_Countdown::GameOver = false;
  const float seconds = 0.02f * static_cast<float>(World().Time().physicsSteps - s0);
  const float gained = pw::Dot(body->Velocity(), forward) - v0;
  const float push = CollisionScript::kLoopPush / kMass * seconds;
  // Less what sliding on the floor takes (friction 0.5 × 0.5 of a 20 m/s² press).
  EXPECT_NEAR(gained, push - 0.25f * 20 * seconds, 0.02f * push);
  EXPECT_LT(std::fabs(pw::Dot(body->Velocity(), rig->GetTransform().Right())), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Headings, LoopPushTest,
                         ::testing::Values(PushCase{"AlongZ", 0, false},
                                           PushCase{"AlongX", 90, false},
                                           PushCase{"AfterTheGame", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
