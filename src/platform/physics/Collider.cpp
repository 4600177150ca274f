/*
 * Keeps a collider component in step with the physics world through its ColliderState. Creating
 * the state registers it with the world, and destroying it unregisters it. Enabling or changing a
 * collider only raises `pending`; disabling also detaches it at once.
 */
#include "platform/physics/Collider.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw {

using physics_detail::ColliderState;

namespace physics_detail {

ColliderState::ColliderState(Collider& c, WorldImpl* w) : component(&c), world(w) {
  proxy.object = &c.Object();
  proxy.collider = this;
  // The world pointer can be null, so registering, unregistering and detaching each test it first.
  if (world) world->Register(*this);
}

ColliderState::~ColliderState() {
  if (world) world->Unregister(*this);
}

}  // namespace physics_detail

Collider::Collider(Vec3 center, bool trigger) : center_(center), isTrigger_(trigger) {}
Collider::~Collider() = default;

ColliderState& Collider::State() const {
  return physics_detail::StateOf(state_, *this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  Changed();
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  Changed();
}

RigidBody* Collider::AttachedBody() const {
  return physics_detail::BodyAbove(Object());
}

void Collider::Changed() {
  // Without a state there is nothing to mark: a setter called before OnCreate just stores its
  // value, and OnEnable raises the flag later.
  if (state_) state_->pending = true;
}

void Collider::OnCreate() {
  physics_detail::WarnWithoutPhysics(*this, "collider");
  State();
}

void Collider::OnEnable() {
  State().pending = true;
}

void Collider::OnDisable() {
  ColliderState& s = State();
  if (!s.world) return;
  s.world->DetachCollider(s);
  s.pending = true;
}

void Collider::OnDestroy() {}

}  // namespace pw
