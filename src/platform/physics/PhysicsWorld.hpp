// PhysicsWorld: the Bullet world behind a World. Install it once, before creating physics
// objects; the World then calls Step at every fixed physics step (after the physics-step hooks).
// A step applies drag and the queued forces, simulates, writes the bodies' poses into their
// Transforms and calls the contact and trigger hooks on the started components of both objects
// of every touching pair, pairs in the order of the objects' creation ids, the lower id first.
// Solid contacts go to the body's object (or the static collider's), trigger events to the
// trigger collider's own object. Events of destroyed or inactive objects are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Backends.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class World;
class SceneObject;
class Collider;
class RigidBody;

namespace physics_detail {
struct WorldImpl;
}

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  SceneObject* object = nullptr;  // the body's object, or the static collider's
  Collider* collider = nullptr;
  RigidBody* body = nullptr;  // null for static geometry
};

// One change of a touching pair in a step, as the hooks saw it (a, b: creation ids, a < b).
struct PhysicsEvent {
  enum class Type { ContactBegin, ContactStay, ContactEnd, TriggerEnter, TriggerExit };
  Type type;
  uint64_t a;
  uint64_t b;
  bool delivered;  // false when dropped because an object was destroyed or inactive
                   // (ContactEnd has no hook: delivered only says both were still live)
};

class PhysicsWorld final : public PhysicsBackend {
 public:
  // Creates the physics world of `world` (replacing any); it lives as long as the world.
  static PhysicsWorld& Install(World& world);
  // The physics world of `world`, or null when none is installed.
  static PhysicsWorld* Of(World& world);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;

  void Step(float dt) override;
  // Draws every dynamic body `fraction` of the way from its pose before the last step to its
  // pose after it (Transform::SetDrawnLocalPose); bodies put somewhere by the game since, and
  // kinematic ones, are drawn where they are.
  void BlendDrawnPoses(float fraction) override;

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  // The closest solid (non-trigger) collider along the ray, within maxDist; dir need not be
  // unit. layerMask selects objects by SceneObject::Layer().
  bool Raycast(Vec3 from, Vec3 dir, float maxDist, RaycastHit& hit,
               uint32_t layerMask = 0xffffffffu) const;
  // The first solid (non-trigger) collider that a sphere of `radius` meets on its way from
  // `from` to `to`, passing through `ignore`'s own colliders (its body's, when it has one).
  // hit.distance is how far the centre travels before the sphere touches, hit.point where.
  bool SphereCast(Vec3 from, Vec3 to, float radius, RaycastHit& hit,
                  const SceneObject* ignore = nullptr, uint32_t layerMask = 0xffffffffu) const;

  // Objects on layers a and b (SceneObject::Layer(), 0 … 31) neither touch nor report touching;
  // the rule holds for pairs that begin after the call, so set it up with the scene. Layers
  // outside 0 … 31 always collide.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool LayersCollide(int a, int b) const;

  int64_t StepCount() const;
  // The pair changes of the last step (begin, stay, end), for tests and the trace.
  const std::vector<PhysicsEvent>& LastEvents() const;

  // The physics layer's own internals (its components reach Bullet through it).
  physics_detail::WorldImpl& Impl() const { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace pw
