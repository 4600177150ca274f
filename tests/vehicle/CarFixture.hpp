// The play scene's car (BuildPlayCar) alone on flat ground, with real Bullet physics: a scene of
// its own so that the car's behaviour does not depend on the shape of the field.
#pragma once

#include <vector>

#include "GameFixture.hpp"
#include "gameplay/CollisionScript.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/HeightfieldCollider.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "scenes/PlayScene.hpp"
#include "vehicle/SimpleCarController2.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon::testing {

class CarFixture : public GameFixture {
 protected:
  static constexpr int kCarScene = 40;
  static constexpr float kGround = 2.5f;  // just under the reset point's wheels

  CarFixture() : physics_(pw::PhysicsWorld::Install(world_)) {
    world_.RegisterScene(kCarScene, {"CarOnFlatGround", BuildScene});
    GUI_Countdown::GameOver = false;
  }

  static void BuildScene(pw::World& w) {
    auto& meow = w.CreateObject("MeowSound").Add<pw::SoundSource>();
    meow.clip = "meow";
    pw::SceneObject& ground = w.CreateObject("Terrain");
    ground.SetTag("Terrain");
    // 400 m square: room for a circle at top speed round the reset point.
    const int n = 81;
    ground.GetTransform().SetPosition({-200, kGround, -200});
    ground.Add<pw::HeightfieldCollider>(pw::HeightfieldCollider::Def{
        .columns = n,
        .rows = n,
        .heights = std::vector<float>(static_cast<size_t>(n) * n, 0.0f),
        .spacing = 5});
    PlaySceneRefs refs;
    BuildPlayCar(w, refs);
    // The contact rules, which the field adds in the play scene: the reset leaves loop mode
    // through them.
    auto& rules = refs.car->Add<CollisionScript>();
    auto sound = [&w](const char* name) { return &w.CreateObject(name).Add<pw::SoundSource>(); };
    rules.CollisionGoodballSound = sound("CollisionGoodball");
    rules.CollisionBadballSound = sound("CollisionBadball");
    rules.Music1 = sound("Music1");
    rules.Music2 = sound("Music2");
    rules.MotorSoundAudioSource = refs.motorSound;
    rules.purrwagon_prefab = refs.carModel;
    rules.Scripts = refs.scripts;
  }

  // Loads the car scene; `touch` switches it to the on-screen buttons before it starts.
  void LoadCar(bool touch = false) {
    Load(kCarScene);
    Controls().KeyboardControls = !touch;
  }
  // Runs frames until n more physics steps have been taken.
  void Steps(int n) {
    const int64_t target = physics_.StepCount() + n;
    while (physics_.StepCount() < target) Frame();
  }

  pw::SceneObject& Car() { return *world_.Find("purrwagon_root"); }
  pw::RigidBody& Body() { return *Car().Get<pw::RigidBody>(); }
  SimpleCarController2& Drive() { return *Car().Get<SimpleCarController2>(); }
  TouchControls& Controls() { return *world_.Find("Scripts")->Get<TouchControls>(); }
  std::vector<pw::PhysicsWheel*> Wheels() {
    std::vector<pw::PhysicsWheel*> out;
    for (const AxleInfo& a : Drive().axleInfos) {
      out.push_back(a.leftWheel);
      out.push_back(a.rightWheel);
    }
    return out;
  }
  pw::Vec3 Flat(pw::Vec3 v) const { return {v.x, 0, v.z}; }

  void Press(pw::Key k) { world_.Input().KeyDown(k); }
  void Lift(pw::Key k) { world_.Input().KeyUp(k); }

  pw::PhysicsWorld& physics_;
};

}  // namespace purrwagon::testing
