// The rescue in the real play scene: a car on its roof or its side is upright again within four
// seconds without R, a car held by a wall under throttle is freed, a car that has left the world
// is back on the ground at once, a car held in the loop too long is lifted out of it, each where
// it was rather than at the start, facing the way it was going, blinking for a moment; and around
// the loop no place holds a car for good.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "scenes/PlayScene.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/ResetPosition.hpp"

namespace purrwagon {
namespace {

class CarRescueTest : public testing::GameFixture {
 protected:
  CarRescueTest() { pw::PhysicsWorld::Install(World()); }

  void StartPlay() {
    GUI_Info::ShowInfo = false;
    Load(kPlay);
    Frames(2);
  }
  pw::SceneObject& Car() { return *World().Find("purrwagon_root"); }
  pw::RigidBody& Body() { return *Car().Get<pw::RigidBody>(); }
  const pw::Transform& Pose() { return Car().GetTransform(); }
  void Place(pw::Vec3 at, pw::Quat rotation) {
    Body().SetPosition(at);
    Body().SetRotation(rotation);
  }
  // Runs frames until a rescue (at most `seconds`); the rescue event, or null.
  std::optional<pw::Json> RunUntilRescue(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frame();
      for (const pw::Json& e : World().Events().Events())
        if (e["type"].AsString() == "rescue") return e;
    }
    return std::nullopt;
  }
  static pw::Vec3 At(const pw::Json& v) {
    return {static_cast<float>(v[0].AsNumber()), static_cast<float>(v[1].AsNumber()),
            static_cast<float>(v[2].AsNumber())};
  }
  static pw::Vec3 Flat(pw::Vec3 v) { return pw::Normalized({v.x, 0, v.z}); }
  static void Looks(pw::SceneObject& o, std::vector<pw::MeshRenderer*>& out) {
    if (auto* r = o.Get<pw::MeshRenderer>()) out.push_back(r);
    for (pw::SceneObject* child : o.Children()) Looks(*child, out);
  }
};

// [SECTION] on its roof or its side

struct Tipped {
  const char* name;
  pw::Vec3 axis;  // of the car, turned about it by `degrees`
  float degrees;
};

class TippedCar : public CarRescueTest, public ::testing::WithParamInterface<Tipped> {};

TEST_P(TippedCar, IsUprightAgainWithinFourSecondsWithoutRWhereItLayFacingItsWay) {
  StartPlay();
  const pw::Quat heading = pw::Quat::Euler(0, 35, 0);
  const pw::Vec3 spot{-30, PlayGroundHeight(-30, 40) + 1.2f, 40};
  Place(spot, heading);
  Frames(60);  // standing, facing its way
  const pw::Vec3 way = Flat(Pose().Forward());
  Place(Pose().Position() + pw::Vec3{0, 0.6f, 0},
        heading * pw::Quat::AngleAxis(GetParam().degrees, GetParam().axis));
  Frames(30);
  ASSERT_LT(Pose().Up().y, 0.35f) << "it lies on its roof or side";

  const auto rescue = RunUntilRescue(3.5f);
  ASSERT_TRUE(rescue) << "still lying there after 4 s";
  EXPECT_EQ((*rescue)["reason"].AsString(), "tipped");
  EXPECT_FALSE(SoundEvent("MeowSound", "play")) << "no R";
  EXPECT_GT(Pose().Up().y, 0.99f);
  EXPECT_LT(pw::Length(pw::Vec3{Pose().Position().x - spot.x, 0, Pose().Position().z - spot.z}),
            6.0f)
      << "set down where it lay";
  EXPECT_GT(pw::Dot(Flat(Pose().Forward()), way), 0.99f) << "facing the way it was going";
  EXPECT_LT(pw::Distance(At((*rescue)["to"]), Pose().Position()), 0.5f);
  EXPECT_LT(pw::Distance(At((*rescue)["from"]), spot), 3.0f);

  // It blinks in a burst of sparkles for a moment, lands on its wheels and is shown again.
  EXPECT_EQ(World().Events().Count("spawn", "template", pw::Json("RescueSparkle")), 1);
  std::vector<pw::MeshRenderer*> looks;
  Looks(Car(), looks);
  ASSERT_FALSE(looks.empty());
  int hidden = 0;
  for (int i = 0; i < 120; ++i) {
    Frame();
    hidden += looks[0]->enabled ? 0 : 1;
  }
  EXPECT_GT(hidden, 10);
  EXPECT_LT(hidden, 60);
  for (pw::MeshRenderer* r : looks) EXPECT_TRUE(r->enabled);
  EXPECT_EQ(World().Find("RescueSparkle"), nullptr) << "the sparkles are gone";
  EXPECT_GT(Pose().Up().y, 0.99f);
  EXPECT_LT(Pose().Position().y, PlayGroundHeight(Pose().Position().x, Pose().Position().z) + 1.2f)
      << "on its wheels";
}

INSTANTIATE_TEST_SUITE_P(Ways, TippedCar,
                         ::testing::Values(Tipped{"OnItsRoof", {0, 0, 1}, 180},
                                           Tipped{"OnItsRoofLeaningLeft", {0, 0, 1}, 160},
                                           Tipped{"OnItsRoofLeaningRight", {0, 0, 1}, -160},
                                           Tipped{"OnItsRoofNoseDown", {1, 0, 0}, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] held by a wall under throttle

struct Wall {
  const char* name;
  pw::Vec3 start;
  float heading;  // degrees about +y
};

class HeldCar : public CarRescueTest, public ::testing::WithParamInterface<Wall> {};

TEST_P(HeldCar, IsSetFreeAndGetsAwayUnderThrottle) {
  StartPlay();
  Place(GetParam().start, pw::Quat::Euler(0, GetParam().heading, 0));
  World().Input().KeyDown(pw::Key::Up);
  const auto rescue = RunUntilRescue(8);
  ASSERT_TRUE(rescue) << "still held at " << Pose().Position().x << ", " << Pose().Position().z;
  EXPECT_EQ((*rescue)["reason"].AsString(), "stuck");
  const pw::Vec3 held = At((*rescue)["from"]);
  EXPECT_LT(pw::Distance(held, GetParam().start), 15.0f) << "it met the wall";
  EXPECT_LT(pw::Distance(At((*rescue)["to"]), held), 12.0f) << "set down near the wall";
  Frames(4 * 60);
  EXPECT_GT(pw::Distance(Pose().Position(), held), 20.0f) << "on its way again";
}

// Guard x: the track's half width, its rail, the gap and half the guard; the guards end 9.2 m
// either side of the loop's lowest point, the braces stand 8.6 m from it.
INSTANTIATE_TEST_SUITE_P(AtTheLoop, HeldCar,
                         ::testing::Values(Wall{"TheBraceFromTheFarSide", {0, 1.2f, -12}, 180},
                                           Wall{"TheEndOfAGuard", {3.55f, 1.2f, -50}, 0},
                                           Wall{"TheEndOfTheOtherGuard", {-3.55f, 1.2f, -12}, 180},
                                           Wall{"AFloodlightPost", {-16, 1.5f, -58}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] held in a loop

// The loop holds the car in its plane until it has gone round. A lap at speed takes about 2.5 s;
// a car whose nose points across the ring crawls round (most of its drive goes across the plane,
// where the loop holds it), and one backing round goes at its reverse top speed: after 5 s in loop
// mode it is lifted out and set down on the ground beside the loop, out of loop mode.
struct Lap {
  const char* name;
  pw::Vec3 start;
  float heading;  // degrees about +y
  pw::Key key;
};

class HeldInTheLoop : public CarRescueTest, public ::testing::WithParamInterface<Lap> {};

TEST_P(HeldInTheLoop, IsLiftedOutAfterFiveSecondsInLoopModeAndSetDownBesideTheLoop) {
  StartPlay();
  Place(GetParam().start, pw::Quat::Euler(0, GetParam().heading, 0));
  World().Input().KeyDown(GetParam().key);
  int loopFrames = 0;
  std::optional<pw::Json> rescue;
  for (int i = 0; i < 12 * 60 && !rescue; ++i) {
    Frame();
    loopFrames += AddDownforce::RelativeDownforce ? 1 : 0;
    for (const pw::Json& e : World().Events().Events())
      if (e["type"].AsString() == "rescue") rescue = e;
  }
  ASSERT_TRUE(rescue) << "still going round after " << loopFrames / 60.0f << " s in loop mode";
  EXPECT_EQ((*rescue)["reason"].AsString(), "stuck");
  EXPECT_GT(loopFrames, 60 * 4.5f) << "it was in the loop all along";
  EXPECT_LE(loopFrames, 60 * 5 + 1);
  EXPECT_FALSE(AddDownforce::RelativeDownforce) << "out of loop mode";
  EXPECT_TRUE(Body().UseGravity());

  Frames(60);
  const pw::Vec3 p = Pose().Position();
  EXPECT_GT(Pose().Up().y, 0.95f);
  EXPECT_NEAR(p.y, PlayGroundHeight(p.x, p.z) + 1, 0.3f) << "on its wheels on the ground";
  // Beside the guards (their outer faces 3.75 m from the lane's middle) or past the pieces.
  EXPECT_TRUE(std::fabs(p.x) > 3.75f || std::fabs(p.z + 30) > 11) << p.x << ", " << p.z;
  EXPECT_LT(pw::Distance(p, At((*rescue)["from"])), 30.0f) << "near where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Crawling, HeldInTheLoop,
    ::testing::Values(Lap{"SidewaysFromTheLowestPoint", {-3, 1.3f, -30}, 45, pw::Key::Up},
                      Lap{"BackwardsAlongTheLane", {0, 1.2f, -42}, 180, pw::Key::Down}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] out of the world

struct Lost {
  const char* name;
  pw::Vec3 at;
  const char* reason;
  float within;  // seconds
};

class LostCar : public CarRescueTest, public ::testing::WithParamInterface<Lost> {};

TEST_P(LostCar, IsBackOnTheGroundNearWhereItLeftTheWorld) {
  StartPlay();
  const pw::Vec3 way = Flat(Pose().Forward());
  Place(GetParam().at, pw::Quat::Euler(20, 0, 30));
  const auto rescue = RunUntilRescue(GetParam().within);
  ASSERT_TRUE(rescue);
  EXPECT_EQ((*rescue)["reason"].AsString(), GetParam().reason) << rescue->Dump();
  Frames(60);
  const pw::Vec3 p = Pose().Position();
  EXPECT_LT(std::fabs(p.x), PlayFieldHalfSize() - 10);
  EXPECT_LT(std::fabs(p.z), PlayFieldHalfSize() - 10);
  EXPECT_NEAR(p.y, PlayGroundHeight(p.x, p.z) + 1, 0.3f) << "on its wheels on the ground";
  EXPECT_GT(Pose().Up().y, 0.9f);
  EXPECT_GT(pw::Dot(Flat(Pose().Forward()), way), 0.99f);
  const float half = PlayFieldHalfSize();
  const pw::Vec3 edge{std::clamp(GetParam().at.x, -half, half), 0,
                      std::clamp(GetParam().at.z, -half, half)};
  EXPECT_LT(pw::Distance(pw::Vec3{p.x, 0, p.z}, edge), 25.0f)
      << "near where it left the field, not at the start";
  EXPECT_GT(pw::Distance(p, ResetPosition::kResetPoint), 20.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostCar,
    ::testing::Values(Lost{"UnderTheGround", {40, -6, 20}, "below ground", 0.1f},
                      Lost{"OutsideTheField", {125, 3, 10}, "outside field", 0.1f},
                      Lost{"BeyondTheRimWall", {20, 30, 104.5f}, "outside field", 0.1f},
                      Lost{"FallingFromTheSky", {-20, 150, 30}, "falling", 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] no traps round the loop

// Wherever a car starts round the loop's pieces, guards and braces, driven straight on forwards
// or backwards it never sits still or keeps to the loop's area for long: it gets out, or the
// rescue takes it out.
struct Drive {
  float heading;
  bool backwards;
};

class LoopArea : public CarRescueTest, public ::testing::WithParamInterface<Drive> {
 protected:
  static constexpr float kSeconds = 14;
  static constexpr float kHeldSeconds = 6, kHeldBox = 4;  // within a 4 m box for 6 s: held
  static constexpr float kLingerSeconds = 10;             // in the loop's area this long
  static bool InArea(pw::Vec3 p) { return std::fabs(p.x) < 12 && std::fabs(p.z + 30) < 16; }
};

TEST_P(LoopArea, NoPlaceHoldsTheCar) {
  for (float x : {-3.0f, 3.0f})
    for (float z : {-42.0f, -36.0f, -30.0f, -24.0f, -18.0f}) {
      SCOPED_TRACE("from " + std::to_string(x) + ", " + std::to_string(z));
      StartPlay();
      Place({x, 1.3f, z}, pw::Quat::Euler(0, GetParam().heading, 0));
      World().Input().KeyDown(GetParam().backwards ? pw::Key::Down : pw::Key::Up);
      std::vector<pw::Vec3> since;  // positions, one a frame, since the last rescue
      for (int i = 0; i < static_cast<int>(kSeconds * 60); ++i) {
        Frame();
        if (World().Events().Count("rescue")) since.clear();
        since.push_back(Pose().Position());
        const size_t held = static_cast<size_t>(kHeldSeconds * 60);
        if (since.size() >= held) {
          pw::Vec3 lo = since.back(), hi = lo;
          for (size_t k = since.size() - held; k < since.size(); ++k) {
            const pw::Vec3 q = since[k];
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
          }
          ASSERT_GT(pw::Length(hi - lo), kHeldBox) << "held at t = " << i / 60.0f;
        }
        const bool lingering =
            since.size() >= static_cast<size_t>(kLingerSeconds * 60) &&
            std::all_of(since.end() - static_cast<long>(kLingerSeconds * 60), since.end(), InArea);
        ASSERT_FALSE(lingering) << "kept in the loop's area at t = " << i / 60.0f;
      }
      World().Input().KeyUp(GetParam().backwards ? pw::Key::Down : pw::Key::Up);
    }
}

std::vector<Drive> Drives() {
  std::vector<Drive> out;
  for (bool backwards : {false, true})
    for (int k = 0; k < 8; ++k) out.push_back({45.0f * static_cast<float>(k), backwards});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Headings, LoopArea, ::testing::ValuesIn(Drives()), [](const auto& info) {
  return std::string(info.param.backwards ? "Backwards" : "Forwards") +
         std::to_string(static_cast<int>(info.param.heading));
});

}  // namespace
}  // namespace purrwagon
