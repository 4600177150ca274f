// Internal to the physics layer: the Bullet world of a PhysicsWorld, the registry of the
// physics components' states and the parts of a step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/ContactTracker.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/physics/detail/SweptDynamicsWorld.hpp"

namespace pw {
class Component;
class World;
}  // namespace pw

namespace pw::physics_detail {

// Steps between placing a shape and its worked-out inner edges taking effect (0.2 s): the
// worker is done long before, so the steps never wait for it.
constexpr int64_t kEdgeDelaySteps = 10;

// Broadphase filter: groups and masks, plus no pairs between a body and the triggers riding on
// it, none between two kinematic solids (neither would feel the other) and none between layers
// told to ignore each other.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  bool LayersCollide(int a, int b) const;
  std::array<uint32_t, 32> layerMasks = MakeAllLayers();  // bit b of layerMasks[a]

 private:
  static std::array<uint32_t, 32> MakeAllLayers() {
    std::array<uint32_t, 32> all;
    all.fill(0xffffffffu);
    return all;
  }
};

struct WorldImpl {
  explicit WorldImpl(World& w);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;

  // [SECTION] registry (the states register themselves on creation)
  void Register(BodyState& b);
  void Unregister(BodyState& b);
  void Register(ColliderState& c);
  void Unregister(ColliderState& c);
  void Register(WheelState& w);
  void Unregister(WheelState& w);

  // [SECTION] the step (PhysicsWorld.cpp)
  void Step(float dt);
  void PrepareBodies(float dt);
  void WriteBack();
  void BlendDrawnPoses(float fraction);
  void Dispatch(const std::vector<TrackedEvent>& events);

  // [SECTION] keeping Bullet in line with the scene (WorldSync.cpp)
  void Sync();
  void ResolveCollider(ColliderState& c);
  // Hands the colliders whose inner edges were worked out on a worker their map, once due.
  void AttachDueEdges();
  void DetachCollider(ColliderState& c);
  void RebuildBody(BodyState& b);
  void AddBody(BodyState& b);
  void RemoveBody(BodyState& b);
  void FollowTransforms();
  void MarkSubtreePending(SceneObject& root);

  // [SECTION] vehicles (Vehicles.cpp)
  void SyncWheels();
  void DetachWheel(WheelState& w);
  void RebuildVehicle(BodyState& b);
  void AddVehicle(BodyState& b);
  void RemoveVehicle(BodyState& b);
  void PrepareVehicles(float dt);
  void PoseWheels();
  void ResetSuspension(BodyState& b);

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SweptDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btVector3 gravity{0, -9.81f, 0};

  std::vector<BodyState*> bodies;  // in creation order
  std::vector<ColliderState*> colliders;
  std::vector<WheelState*> wheels;
  ContactTracker tracker;
  std::vector<TrackedEvent> events;
  std::vector<PhysicsEvent> lastEvents;
  int64_t steps = 0;
  bool dispatching = false;
  bool stateLostWhileDispatching = false;  // a hook destroyed components at once
};

// The nearest RigidBody on `object` or up its parents.
RigidBody* BodyAbove(SceneObject& object);
// The pose of `object` in the frame of `ancestor` (both world poses from the Transforms).
btTransform RelativePose(SceneObject& ancestor, SceneObject& object);
btTransform WorldPose(SceneObject& object);
// Sets Bullet's (process-wide) contact-added callback to our internal-edge fix.
void InstallContactCallback();

// A physics component's state, made on first use and registered with the physics of the
// component's world (with none when that world has no physics installed).
template <class State, class Owner>
State& StateOf(std::unique_ptr<State>& state, const Owner& owner) {
  if (!state) {
    PhysicsWorld* physics = PhysicsWorld::Of(owner.Object().World());
    state =
        std::make_unique<State>(const_cast<Owner&>(owner), physics ? &physics->Impl() : nullptr);
  }
  return *state;
}

// Logs once, at creation, that a physics component has no physics world to join.
void WarnWithoutPhysics(Component& component, const char* kind);

}  // namespace pw::physics_detail
