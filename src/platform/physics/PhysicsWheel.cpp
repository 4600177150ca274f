/*
 * Links a wheel component to its WheelState, which registers with the physics world on
 * construction and unregisters on destruction. Enabling marks the state pending; disabling
 * detaches the wheel and marks it again. The getters read their results from that state, while the
 * settings stay in the component.
 */
#include "platform/physics/PhysicsWheel.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw {

using physics_detail::WheelState;

namespace physics_detail {

WheelState::WheelState(PhysicsWheel& c, WorldImpl* w) : component(&c), world(w) {
  if (world) world->Register(*this);
}

WheelState::~WheelState() {
  if (world) world->Unregister(*this);
}

}  // namespace physics_detail

PhysicsWheel::PhysicsWheel() : PhysicsWheel(Def{}) {}
PhysicsWheel::PhysicsWheel(const Def& def) : def_(def) {}
PhysicsWheel::~PhysicsWheel() = default;

WheelState& PhysicsWheel::State() const {
  return physics_detail::StateOf(state_, *this);
}

void PhysicsWheel::OnCreate() {
  physics_detail::WarnWithoutPhysics(*this, "PhysicsWheel");
  State();
}

void PhysicsWheel::OnEnable() {
  State().pending = true;
}

void PhysicsWheel::OnDisable() {
  WheelState& s = State();
  // With no physics world there is nothing to detach from.
  if (!s.world) return;
  s.world->DetachWheel(s);
  s.pending = true;
}

void PhysicsWheel::OnDestroy() {}

bool PhysicsWheel::IsGrounded() const {
  return State().grounded;
}

float PhysicsWheel::CurrentSteerAngle() const {
  return State().steer;
}

void PhysicsWheel::GetWorldPose(Vec3& position, Quat& rotation) const {
  const WheelState& s = State();
  // Until the state has a pose, the fallback below is used, which leaves out steering and rolling.
  if (s.posed) {
    position = s.position;
    rotation = s.rotation;
    return;
  }
  // Not simulated yet: hanging at full extension below the mount point.
  const Transform& t = GetTransform();
  rotation = t.Rotation();
  // The offset is rotated first, so on a tilted car the wheel hangs along the object's own down
  // axis: 0.35 m from the mount with the default settings.
  position = t.Position() + rotation * Vec3{0, -def_.restLength, 0};
}

Vec3 PhysicsWheel::GroundPoint() const {
  return State().groundPoint;
}
Vec3 PhysicsWheel::GroundNormal() const {
  return State().groundNormal;
}

}  // namespace pw
