/*
 * Ties a RigidBody component to a Bullet body kept in a BodyState, which is made on first use.
 * Mass, gravity, velocity and pose setters reach the Bullet body at once, while forces are queued
 * for the next step. BodyState remembers the pose last agreed with the Transform, which reveals
 * edits by the game, and the pose the last step began from; drawing blends between the two.
 * Bullet's frame sits at the centre of mass, so object poses are shifted on their way in.
 */
#include "platform/physics/RigidBody.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::QueuedForce;
using physics_detail::ToBt;

namespace {
// Bullet reads a mass of 0 as immovable, so a dynamic body given zero or less gets this instead.
constexpr float kMinMass = 1e-4f;
}

// [SECTION] BodyState

namespace physics_detail {

BodyState::BodyState(RigidBody& c, WorldImpl* w) : component(&c), world(w) {
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &compound, unitInertia);
  info.m_linearDamping = 0;  // drag is ours (see PrepareBodies)
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&proxy);
  // Gravity is set per body; without this flag the world's gravity overwrites it.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  proxy.kind = Proxy::Kind::Body;
  proxy.object = &c.Object();
  proxy.body = this;
  btTransform pose = WorldPose(c.Object());
  body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from this pose to the current one; left at the
  // origin, a body created at x = 10 would seem to sweep there.
  body->setInterpolationWorldTransform(pose);
  ApplyMotionType();
  RecordTransform();
  // Comes last because the registry reaches the object through the component and expects a
  // finished body and proxy.
  if (world) world->Register(*this);
}

BodyState::~BodyState() {
  if (world) world->Unregister(*this);
}

void BodyState::ApplyMotionType() {
  btRigidBody& rb = *body;
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (component->IsKinematic()) {
    // Massless, so the solver treats it as immovable; not static, so Bullet still derives its
    // velocity from how far we move it each step.
    rb.setMassProps(0, btVector3(0, 0, 0));
    // Must follow setMassProps, which marks a massless body static; writing the saved flags clears
    // that mark again.
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);  // an idle kinematic must not fall asleep
  } else {
    float m = std::max(kMinMass, component->Mass());
    rb.setCollisionFlags(flags);
    rb.setMassProps(m, unitInertia * m);
    rb.updateInertiaTensor();
    rb.forceActivationState(vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  }
  // Follows the mass change because setGravity turns the acceleration into a force using the
  // current mass.
  ApplyGravity();
}

void BodyState::ApplyGravity() {
  btVector3 g = world ? world->gravity : btVector3(0, -9.81f, 0);
  body->setGravity(component->UseGravity() && Dynamic() ? g : btVector3(0, 0, 0));
}

void BodyState::Place(const btTransform& visual, bool zeroVelocity, bool interpolate) {
  // With the centre of mass at (0, -0.5, 0), an unrotated object at (3, 2, 0) puts the Bullet body
  // at (3, 1.5, 0).
  btTransform t = visual * Translation(appliedCom);
  body->setWorldTransform(t);
  if (interpolate) body->setInterpolationWorldTransform(t);
  if (zeroVelocity) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  // Refreshes the bounds now, so a query made before the next step finds the body in its new
  // place.
  if (world && inWorld) world->dynamics.updateSingleAabb(body.get());
  body->activate();
}

void BodyState::RecordTransform() {
  const Transform& t = component->Object().GetTransform();
  syncedPos = stepFromPos = t.LocalPosition();
  syncedRot = stepFromRot = t.LocalRotation();
}

void BodyState::RecordStep() {
  // Saved first because RecordTransform overwrites both poses. If the last agreed x was 1 and the
  // step wrote 1.5, the blend runs from 1 to 1.5, and a fraction of 0.5 draws 1.25.
  const Vec3 fromPos = syncedPos;
  const Quat fromRot = syncedRot;
  RecordTransform();
  stepFromPos = fromPos;
  stepFromRot = fromRot;
}

void BodyState::BlendDrawnPose(float fraction) {
  Transform& t = component->Object().GetTransform();
  t.SetDrawnLocalPose(Lerp(stepFromPos, syncedPos, fraction),
                      Slerp(stepFromRot, syncedRot, fraction));
}

bool BodyState::TransformEdited() const {
  const Transform& t = component->Object().GetTransform();
  // Exact comparison works because the stored values were read from this same Transform. Local
  // values are compared, so a moving parent does not count as an edit.
  return !(t.LocalPosition() == syncedPos) || !(t.LocalRotation() == syncedRot);
}

}  // namespace physics_detail

// [SECTION] RigidBody

RigidBody::RigidBody() : RigidBody(Def{}) {}
RigidBody::RigidBody(const Def& def) : def_(def) {}
RigidBody::~RigidBody() = default;

BodyState& RigidBody::State() const {
  return physics_detail::StateOf(state_, *this);
}

void RigidBody::OnCreate() {
  physics_detail::WarnWithoutPhysics(*this, "RigidBody");
  State();
}

void RigidBody::OnEnable() {}  // joins the world at the next step

void RigidBody::OnDisable() {
  BodyState& s = State();
  if (s.world && s.inWorld) s.world->RemoveBody(s);
}

void RigidBody::OnDestroy() {}

// Switching motion type takes the body out of the world and back: Bullet picks a body's filters
// when it is added, and a kinematic body must lose its mass (see ApplyMotionType).
void RigidBody::SetKinematic(bool kinematic) {
  if (def_.kinematic == kinematic) return;
  def_.kinematic = kinematic;
  BodyState& s = State();
  // Remembered so that a disabled body is not put into the world by the switch.
  bool in = s.world && s.inWorld;
  if (in) s.world->RemoveBody(s);
  s.ApplyMotionType();
  s.body->setLinearVelocity(btVector3(0, 0, 0));
  s.body->setAngularVelocity(btVector3(0, 0, 0));
  if (in) s.world->AddBody(s);
}

void RigidBody::SetMass(float kg) {
  def_.mass = kg;
  BodyState& s = State();
  // The value is already stored in def_, and ApplyMotionType uses it when the body turns dynamic.
  if (!s.Dynamic()) return;
  float m = std::max(kMinMass, kg);
  s.body->setMassProps(m, s.unitInertia * m);
  s.body->updateInertiaTensor();
  s.ApplyGravity();
}

void RigidBody::SetUseGravity(bool on) {
  def_.useGravity = on;
  State().ApplyGravity();
  State().body->activate();
}

void RigidBody::SetCenterOfMass(Vec3 local) {
  def_.centerOfMass = local;
  // Only marks the change: WorldCenterOfMass reports the old point until the rebuild.
  State().shapeDirty = true;
}

Vec3 RigidBody::Velocity() const {
  return FromBt(State().body->getLinearVelocity());
}

void RigidBody::SetVelocity(Vec3 v) {
  if (def_.kinematic) return;
  State().body->setLinearVelocity(ToBt(v));
  State().body->activate();
}

Vec3 RigidBody::AngularVelocity() const {
  return FromBt(State().body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (def_.kinematic) return;
  State().body->setAngularVelocity(ToBt(w));
  State().body->activate();
}

Vec3 RigidBody::WorldCenterOfMass() const {
  return FromBt(State().body->getCenterOfMassPosition());
}

Vec3 RigidBody::PointVelocity(Vec3 worldPoint) const {
  const btRigidBody& rb = *State().body;
  // Linear velocity plus spin times arm: spinning at (0, 2, 0), a point 3 along x gains (0, 0,
  // -6).
  return FromBt(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getCenterOfMassPosition()));
}

// Entries add up until PrepareBodies applies and clears them, so two equal calls before a step
// push twice as hard. It also wakes the body, so nothing needs waking here.
void RigidBody::Queue(int kind, ForceMode mode, Vec3 value, Vec3 point) {
  if (def_.kinematic) return;
  State().forces.push_back({static_cast<QueuedForce::Kind>(kind), mode, value, point});
}

void RigidBody::AddForce(Vec3 f, ForceMode m) {
  Queue(static_cast<int>(QueuedForce::Kind::Force), m, f);
}
void RigidBody::AddRelativeForce(Vec3 f, ForceMode m) {
  Queue(static_cast<int>(QueuedForce::Kind::RelativeForce), m, f);
}
void RigidBody::AddTorque(Vec3 t, ForceMode m) {
  Queue(static_cast<int>(QueuedForce::Kind::Torque), m, t);
}
void RigidBody::AddRelativeTorque(Vec3 t, ForceMode m) {
  Queue(static_cast<int>(QueuedForce::Kind::RelativeTorque), m, t);
}
void RigidBody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode m) {
  Queue(static_cast<int>(QueuedForce::Kind::AtPoint), m, f, p);
}

Vec3 RigidBody::Position() const {
  return GetTransform().Position();
}
Quat RigidBody::Rotation() const {
  return GetTransform().Rotation();
}

void RigidBody::Place(Vec3 position, Quat rotation, bool teleport) {
  Transform& t = GetTransform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  BodyState& s = State();
  btTransform visual = physics_detail::Pose(position, rotation);
  if (teleport) {
    s.Place(visual, true, true);
    if (s.world) s.world->ResetSuspension(s);
  } else {
    // A kinematic body keeps its last pose as the start of the move, so Bullet gives it the
    // velocity of the sweep; a dynamic body is simply put there.
    s.Place(visual, false, s.Dynamic());
  }
  // Marks the new pose as agreed, so it is not taken for an edit by the game, and as the start of
  // the blend, so the body is not drawn gliding from its old place.
  s.RecordTransform();
}

void RigidBody::SetPosition(Vec3 p) {
  Place(p, GetTransform().Rotation(), true);
}
void RigidBody::SetRotation(Quat q) {
  Place(GetTransform().Position(), q, true);
}
void RigidBody::MovePosition(Vec3 p) {
  // The Transform moves at once, so a MoveRotation that follows keeps this position and the two
  // combine.
  Place(p, GetTransform().Rotation(), false);
}
void RigidBody::MoveRotation(Quat q) {
  Place(GetTransform().Position(), q, false);
}

bool RigidBody::IsSleeping() const {
  return State().body->getActivationState() == ISLAND_SLEEPING;
}
void RigidBody::WakeUp() {
  State().body->activate(true);
}

}  // namespace pw
