// The play scene on real Bullet for the ball-field and contact-rule tests, with readers for what
// a frame spawned and helpers to put things where the car is.
#pragma once

#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon::testing {

class FieldFixture : public GameFixture {
 protected:
  struct Spawn {
    std::string name;
    pw::Vec3 position;
  };

  // A game entered without (or with) the information overlay.
  void StartPlay(bool showInfo = false) {
    pw::PhysicsWorld::Install(world_);
    GUI_Info::ShowInfo = showInfo;
    Load(kPlay);
  }
  // Only the world's services and templates: for components tried on objects of a test's own.
  // No countdown runs its start hook here, so the game state is reset by hand.
  void StartBare() {
    pw::PhysicsWorld::Install(world_);
    GUI_Info::ShowInfo = false;
    GUI_Countdown::GameOver = false;
  }

  // The objects the last frame made from templates, in order.
  std::vector<Spawn> Spawns(const std::string& name = {}) const {
    std::vector<Spawn> out;
    for (const auto& e : world_.Events().Events()) {
      if (e["type"].AsString() != "spawn") continue;
      const std::string& t = e["template"].AsString();
      if (!name.empty() && t != name) continue;
      const pw::Json& p = e["position"];
      out.push_back({t,
                     {static_cast<float>(p[0].AsNumber()), static_cast<float>(p[1].AsNumber()),
                      static_cast<float>(p[2].AsNumber())}});
    }
    return out;
  }
  int Spawned(const std::string& name) const { return static_cast<int>(Spawns(name).size()); }
  // Frames (from the next one, counted from 0) in which `name` was spawned, over `frames`.
  std::vector<int> SpawnFrames(const std::string& name, int frames) {
    std::vector<int> at;
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (Spawned(name) > 0) at.push_back(i);
    }
    return at;
  }

  pw::SceneObject& Car() { return *world_.Find("purrwagon_root"); }
  pw::Vec3 CarPosition() { return Car().GetTransform().Position(); }
  // Lets the car drop from the reset point and settle on its wheels.
  void Settle() { Frames(90); }
  // Keeps the game from ending during a long test.
  static void KeepTime() { GUI_Countdown::timeLeft = 600; }
};

}  // namespace purrwagon::testing
