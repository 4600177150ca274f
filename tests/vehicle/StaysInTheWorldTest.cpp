// The car never leaves the world: in the real play scene, at full throttle at any frame rate, at
// full throttle after a short steer either way, reversing into the loop's brace at speed, and in
// long games of the autopilot, the car stays above the terrain and inside the field all along.
#include <cmath>
#include <sstream>
#include <string>

#include "GameFixture.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/RigidBody.hpp"
#include "scenes/PlayScene.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/AddDownforce.hpp"

namespace purrwagon {
namespace {

// How far the car's origin may sink under the terrain's surface: it rides 1 m above it, and
// lying on its roof puts it at the surface.
constexpr float kUnderground = 0.3f;

class StaysInTheWorld : public testing::GameFixture {
 protected:
  explicit StaysInTheWorld(pw::World::Config config = {}) : GameFixture(config) {
    pw::PhysicsWorld::Install(World());
  }

  // Runs `seconds` of frames at `fps`, calling `input` with each frame's time first; fails at
  // the first frame in which the car of the play scene is under the ground or out of the field.
  void Run(float seconds, int fps, const std::function<void(float)>& input = {}) {
    const float dt = 1.0f / static_cast<float>(fps);
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
    for (int i = 0; i < frames; ++i) {
      const float t = static_cast<float>(i) * dt;
      if (input) input(t);
      World().Events().Clear();
      World().Frame(dt);
      ASSERT_NO_FATAL_FAILURE(Check(t));
    }
  }

  void Check(float t) {
    if (World().ActiveSceneIndex() != kPlay) return;
    const pw::SceneObject* car = World().Find("purrwagon_root");
    if (!car || !car->ActiveInHierarchy()) return;
    const pw::Vec3 p = car->GetTransform().Position();
    const float half = PlayFieldHalfSize();
    ASSERT_TRUE(std::fabs(p.x) < half && std::fabs(p.z) < half)
        << "out of the field at t = " << t << ": " << Where(p);
    ASSERT_GT(p.y, PlayGroundHeight(p.x, p.z) - kUnderground)
        << "under the ground at t = " << t << ": " << Where(p);
  }

  static std::string Where(pw::Vec3 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << "), ground at " << PlayGroundHeight(p.x, p.z);
    return s.str();
  }

  void StartPlay() {
    GUI_Info::ShowInfo = false;
    Load(kPlay);
  }
  void Place(pw::Vec3 at, float heading) {
    Frames(2);
    auto* body = World().Find("purrwagon_root")->Get<pw::RigidBody>();
    body->SetPosition(at);
    body->SetRotation(pw::Quat::Euler(0, heading, 0));
  }
};

// [SECTION] full throttle from the start at every frame rate

class FullThrottle : public StaysInTheWorld, public ::testing::WithParamInterface<int> {};

TEST_P(FullThrottle, StaysAboveTheTerrainAndInsideTheFieldFor30Seconds) {
  StartPlay();
  World().Input().KeyDown(pw::Key::Up);
  Run(30, GetParam());
}

INSTANTIATE_TEST_SUITE_P(AtFps, FullThrottle, ::testing::Values(50, 60, 75, 90, 100, 120, 165),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// [SECTION] full throttle with a short steer: 24 headings

struct Steer {
  pw::Key key;
  int steps;  // of 0.05 s
};

class SteerThenFullThrottle : public StaysInTheWorld, public ::testing::WithParamInterface<Steer> {
 protected:
  // The steer starts as the car reaches the loop's entry, 4 m short of its lowest point: it meets
  // the loop's pieces askew and leaves it, fast, for the rim on every side.
  static constexpr float kSteerAtZ = -34;
};

TEST_P(SteerThenFullThrottle, StaysAboveTheTerrainAndInsideTheFieldFor30Seconds) {
  StartPlay();
  const Steer s = GetParam();
  bool down = false, done = false;
  float from = -1;
  const pw::Transform& car = World().Find("purrwagon_root")->GetTransform();
  World().Input().KeyDown(pw::Key::Up);
  Run(30, 60, [&](float t) {
    if (done || (from < 0 && car.Position().z < kSteerAtZ)) return;
    if (!down) World().Input().KeyDown(s.key), down = true, from = t;
    if (t >= from + 0.05f * static_cast<float>(s.steps)) World().Input().KeyUp(s.key), done = true;
  });
}

std::vector<Steer> Headings() {
  std::vector<Steer> out;
  for (pw::Key key : {pw::Key::Left, pw::Key::Right})
    for (int steps = 1; steps <= 12; ++steps) out.push_back({key, steps});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Headings, SteerThenFullThrottle, ::testing::ValuesIn(Headings()),
                         [](const auto& info) {
                           return std::string(info.param.key == pw::Key::Left ? "Left" : "Right") +
                                  std::to_string(info.param.steps * 5) + "cs";
                         });

// [SECTION] reversing into the loop's brace

struct Reverse {
  const char* name;
  pw::Vec3 start;
  float heading;  // degrees about +y; the car backs away from where it faces
};

class ReverseIntoTheBrace : public StaysInTheWorld,
                            public ::testing::WithParamInterface<Reverse> {};

TEST_P(ReverseIntoTheBrace, StaysAboveTheTerrainAndInsideTheFieldFor30Seconds) {
  StartPlay();
  Place(GetParam().start, GetParam().heading);
  World().Input().KeyDown(pw::Key::Down);
  Run(30, 60);
}

INSTANTIATE_TEST_SUITE_P(AtSpeed, ReverseIntoTheBrace,
                         ::testing::Values(Reverse{"AlongTheLane", {0, 1.2f, 30}, 0},
                                           Reverse{"FromTheFarEnd", {0, 1.2f, 85}, 0},
                                           Reverse{"Slanting", {4, 1.2f, 40}, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] long games of the autopilot

class AutopilotGames : public StaysInTheWorld, public ::testing::WithParamInterface<uint64_t> {
 protected:
  AutopilotGames() : StaysInTheWorld(Demo(GetParam())) {}
  static pw::World::Config Demo(uint64_t seed) {
    pw::World::Config c;
    c.demo = true;
    c.seed = seed;
    return c;
  }
};

TEST_P(AutopilotGames, StayAboveTheTerrainAndInsideTheFieldFor500Seconds) {
  Load(kBootstrap);
  Run(500, 60);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotGames, ::testing::Values(12u, 5u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace purrwagon
