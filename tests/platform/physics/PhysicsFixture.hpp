// A World with an in-memory database and the Bullet physics world installed, framed at the fixed
// physics step so that every frame takes exactly one step and the hooks fire in frame order.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "StrictMessages.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "platform/physics/HeightfieldCollider.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/world/World.hpp"

namespace pw::test {

// Counts the contact and trigger hooks its object receives.
struct Recorder final : Component {
  int begins = 0, stays = 0, enters = 0, exits = 0;
  SceneObject* lastOther = nullptr;
  Collider* lastCollider = nullptr;
  RigidBody* lastBody = nullptr;
  Vec3 lastNormal;
  Collider* lastTrigger = nullptr;
  void OnContactBegin(const Contact& c) override {
    ++begins;
    Note(c);
  }
  void OnContactStay(const Contact& c) override {
    ++stays;
    Note(c);
  }
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    lastTrigger = &other;
  }
  void OnTriggerExit(Collider& other) override {
    ++exits;
    lastTrigger = &other;
  }

 private:
  void Note(const Contact& c) {
    lastOther = &c.other;
    lastCollider = &c.collider;
    lastBody = c.body;
    lastNormal = c.normal;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest()
      : db_(Database::InMemory(log_)),
        world_(World::Config{}, db_, log_),
        physics_(PhysicsWorld::Install(world_)) {
    log_.SetEcho(false);
    testing::FailOnUnhandledMessages(world_);
  }

  // Frames the world until n more physics steps have run.
  void Steps(int n) {
    const int64_t target = physics_.StepCount() + n;
    while (physics_.StepCount() < target) world_.Frame(Time::kFixedDeltaTime);
  }

  // A static box whose top face is at height y.
  SceneObject& Ground(float y = 0, float size = 200) {
    SceneObject& g = world_.CreateObject("Ground");
    g.GetTransform().SetPosition({0, y - 0.5f, 0});
    g.Add<BoxCollider>(BoxCollider::Def{.size = {size, 1, size}});
    return g;
  }

  // A flat heightfield at height 0, centred on the origin.
  SceneObject& FlatTerrain() {
    SceneObject& g = world_.CreateObject("Terrain");
    const int n = 41;
    g.GetTransform().SetPosition({-100, 0, -100});
    g.Add<HeightfieldCollider>(
        HeightfieldCollider::Def{.columns = n,
                                 .rows = n,
                                 .heights = std::vector<float>(static_cast<size_t>(n) * n, 0.0f),
                                 .spacing = 5});
    return g;
  }

  SceneObject& Ball(Vec3 at, RigidBody::Def def = {}, float radius = 0.5f) {
    SceneObject& b = world_.CreateObject("Ball");
    b.GetTransform().SetPosition(at);
    b.Add<RigidBody>(def);
    b.Add<SphereCollider>(SphereCollider::Def{.radius = radius});
    return b;
  }

  // A 1200 kg car: a 1.8 × 0.6 × 4 m chassis on four wheels whose mount points sit inside it.
  SceneObject& Car(Vec3 at) {
    SceneObject& car = world_.CreateObject("Car");
    car.GetTransform().SetPosition(at);
    car.Add<RigidBody>(RigidBody::Def{.mass = 1200, .centerOfMass = {0, -0.3f, 0}});
    car.Add<BoxCollider>(BoxCollider::Def{.size = {1.8f, 0.6f, 4.0f}});
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.3f, 1.3f}) {
        SceneObject& w = world_.CreateObject(z > 0 ? "FrontWheel" : "RearWheel", &car);
        w.GetTransform().SetLocalPosition({x, -0.1f, z});
        w.Add<PhysicsWheel>();
      }
    return car;
  }

  static std::vector<PhysicsWheel*> Wheels(SceneObject& car) {
    std::vector<PhysicsWheel*> out;
    for (SceneObject* ch : car.Children())
      if (auto* w = ch->Get<PhysicsWheel>()) out.push_back(w);
    return out;
  }

  int CountEvents(PhysicsEvent::Type type) const {
    int n = 0;
    for (const PhysicsEvent& e : physics_.LastEvents()) n += e.type == type;
    return n;
  }

  Log log_;
  Database db_;
  World world_;
  PhysicsWorld& physics_;
};

}  // namespace pw::test
