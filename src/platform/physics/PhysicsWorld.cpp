/*
 * Runs physics steps on Bullet and answers ray and sphere queries against the same world.
 * PhysicsWorld forwards to WorldImpl, which holds the shared state: the body, collider and wheel
 * lists, the layer filter and the event tracker. A step feeds drag and queued forces into the
 * bodies, lets Bullet advance, writes the poses into the Transforms and only then dispatches
 * events, so hooks see the finished step. A hook may destroy bodies or colliders, in which case
 * Unregister raises a flag that Dispatch checks before it touches the next event.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>

#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::Proxy;
using physics_detail::QueuedForce;
using physics_detail::ToBt;
using physics_detail::TrackedEvent;
using physics_detail::WorldImpl;

// [SECTION] PhysicsWorld

PhysicsWorld& PhysicsWorld::Install(World& world) {
  auto physics = std::make_unique<PhysicsWorld>(world);
  PhysicsWorld& ref = *physics;
  world.SetPhysics(std::move(physics));
  return ref;
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
  // Null both when no backend is set and when the installed one is some other PhysicsBackend.
  return dynamic_cast<PhysicsWorld*>(world.Physics());
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<WorldImpl>(world)) {}
// Defined here because unique_ptr needs the complete WorldImpl to delete it, and the header only
// declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}

void PhysicsWorld::BlendDrawnPoses(float fraction) {
  impl_->BlendDrawnPoses(std::clamp(fraction, 0.0f, 1.0f));
}

Vec3 PhysicsWorld::Gravity() const {
  return FromBt(impl_->gravity);
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->gravity = ToBt(gravity);
  impl_->dynamics.setGravity(impl_->gravity);
  // Bodies opt out of the world's gravity (see the BodyState constructor), so each must be given
  // the new value; a sleeping one is woken or it would not respond.
  for (BodyState* b : impl_->bodies) {
    b->ApplyGravity();
    b->body->activate();
  }
}

// Writes both rows because LayersCollide reads only row a: ignoring 2 and 5 clears bit 5 (value
// 32) in row 2 and bit 2 (value 4) in row 5. A layer outside 0 … 31 has no row or bit, so the call
// then does nothing.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto& masks = impl_->filter.layerMasks;
  auto set = [ignore](uint32_t& mask, int bit) {
    const uint32_t m = 1u << static_cast<uint32_t>(bit);
    mask = ignore ? mask & ~m : mask | m;
  };
  set(masks[static_cast<size_t>(a)], b);
  set(masks[static_cast<size_t>(b)], a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->filter.LayersCollide(a, b);
}

int64_t PhysicsWorld::StepCount() const {
  return impl_->steps;
}
const std::vector<PhysicsEvent>& PhysicsWorld::LastEvents() const {
  return impl_->lastEvents;
}

namespace {

// Whether a query sees this object: solid, on a selected layer, not the ignored object's.
bool Queried(const btCollisionObject* obj, uint32_t layerMask, const SceneObject* ignore) {
  const Proxy* p = physics_detail::ProxyOf(obj);
  // Triggers are kept out by their lack of contact response. Objects without a proxy are refused
  // too, which lets Name use the proxy of a hit without checking it.
  if (!p || !obj->hasContactResponse()) return false;
  if (ignore && p->object == ignore) return false;
  int layer = p->object->Layer();
  // Mask 4 selects layer 2 only, since 4 >> 2 leaves the lowest bit set. Layers outside 0 … 31 are
  // seen whatever the mask, and testing them first keeps the shift valid.
  return layer < 0 || layer > 31 || (layerMask >> layer) & 1u;
}

// Closest hit among solid objects of the selected layers.
struct SolidRay final : btCollisionWorld::ClosestRayResultCallback {
  SolidRay(const btVector3& from, const btVector3& to, uint32_t layers)
      : ClosestRayResultCallback(from, to), layerMask(layers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestRayResultCallback::needsCollision(proxy) &&
           Queried(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask,
                   nullptr);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound of simple shapes Bullet passes the child index in m_triangleIndex. It reports
    // a hit only when nearer than the best so far, so the last value stored belongs to the closest
    // hit; -1 replaces an index left by a farther one.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  uint32_t layerMask;
  int child = -1;
};

// The same for a swept sphere, passing through one object.
struct SolidSweep final : btCollisionWorld::ClosestConvexResultCallback {
  SolidSweep(const btVector3& from, const btVector3& to, uint32_t layers, const SceneObject* skip)
      : ClosestConvexResultCallback(from, to), layerMask(layers), ignore(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestConvexResultCallback::needsCollision(proxy) &&
           Queried(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
  uint32_t layerMask;
  const SceneObject* ignore;
  int child = -1;
};

// Names what a query hit: its object, the collider (a body's child by index) and the body.
void Name(const btCollisionObject* obj, int child, RaycastHit& hit) {
  const Proxy* p = physics_detail::ProxyOf(obj);
  hit.object = p->object;
  if (p->kind == Proxy::Kind::Body) {
    // Relies on children standing in the order of the compound's child shapes. An index of -1 or
    // past the end falls back to the first child.
    const auto& kids = p->body->children;
    size_t i =
        child >= 0 && static_cast<size_t>(child) < kids.size() ? static_cast<size_t>(child) : 0;
    hit.collider = kids.empty() ? nullptr : kids[i]->component;
    hit.body = p->body->component;
  } else {
    hit.collider = p->collider->component;
    hit.body = nullptr;
  }
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 from, Vec3 dir, float maxDist, RaycastHit& hit,
                           uint32_t layerMask) const {
  Vec3 unit = Normalized(dir);
  // Refuses a direction that did not normalize and a zero, negative or NaN distance. Here, as on a
  // miss, hit is left untouched.
  if (Length(unit) < 0.5f || !(maxDist > 0)) return false;
  btVector3 a = ToBt(from), b = ToBt(from + unit * maxDist);
  SolidRay ray(a, b, layerMask);
  impl_->dynamics.rayTest(a, b, ray);
  if (!ray.hasHit()) return false;
  hit.point = FromBt(ray.m_hitPointWorld);
  hit.normal = Normalized(FromBt(ray.m_hitNormalWorld));
  // The fraction covers the whole ray: 0.25 with maxDist 40 gives 10.
  hit.distance = ray.m_closestHitFraction * maxDist;
  Name(ray.m_collisionObject, ray.child, hit);
  return true;
}

bool PhysicsWorld::SphereCast(Vec3 from, Vec3 to, float radius, RaycastHit& hit,
                              const SceneObject* ignore, uint32_t layerMask) const {
  const float length = Distance(from, to);
  if (!(length > 1e-6f) || !(radius > 0)) return false;
  btSphereShape sphere(radius);
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(ToBt(from));
  b.setOrigin(ToBt(to));
  SolidSweep sweep(a.getOrigin(), b.getOrigin(), layerMask, ignore);
  impl_->dynamics.convexSweepTest(&sphere, a, b, sweep);
  if (!sweep.hasHit()) return false;
  hit.point = FromBt(sweep.m_hitPointWorld);
  hit.normal = Normalized(FromBt(sweep.m_hitNormalWorld));
  // Measured along the path of the centre, not to hit.point: a fraction of 0.5 on a path of 8
  // gives 4.
  hit.distance = sweep.m_closestHitFraction * length;
  Name(sweep.m_hitCollisionObject, sweep.child, hit);
  return true;
}

namespace physics_detail {

// [SECTION] the step

void WorldImpl::Step(float dt) {
  Sync();
  AttachDueEdges();
  PrepareBodies(dt);
  PrepareVehicles(dt);
  // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time for
  // fixed substeps of its own.
  dynamics.stepSimulation(dt, 0, dt);
  WriteBack();
  PoseWheels();
  events.clear();
  tracker.Collect(dispatcher, events);
  // Counted before the dispatch, so a hook that reads StepCount finds this step included.
  ++steps;
  Dispatch(events);
}

namespace {

// Turns one queued push into Bullet calls. Relative vectors are turned by the orientation the body
// has at the step, not when they were queued: with a yaw of +90° about y, local (1, 0, 0) acts as
// (0, 0, -1).
void ApplyQueued(btRigidBody& rb, const QueuedForce& f, float dt) {
  using K = QueuedForce::Kind;
  const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
  bool relative = f.kind == K::RelativeForce || f.kind == K::RelativeTorque;
  btVector3 v = relative ? basis * ToBt(f.value) : ToBt(f.value);
  float mass = rb.getInvMass() > 0 ? 1.0f / rb.getInvMass() : 0.0f;
  switch (f.kind) {
    case K::Force:
    case K::RelativeForce:
      switch (f.mode) {
        case ForceMode::Force:
          rb.applyCentralForce(v);
          break;
        case ForceMode::Acceleration:
          // Multiplying by the mass cancels Bullet's division by it: 3 m/s² on 2 kg becomes 6 N,
          // which over a 0.02 s step adds 0.06 m/s.
          rb.applyCentralForce(v * mass);
          break;
        case ForceMode::Impulse:
          rb.applyCentralImpulse(v);
          break;
        case ForceMode::VelocityChange:
          rb.setLinearVelocity(rb.getLinearVelocity() + v);
          break;
      }
      break;
    case K::Torque:
    case K::RelativeTorque:
      switch (f.mode) {
        case ForceMode::Force:
          rb.applyTorque(v);
          break;
        case ForceMode::Acceleration:
          // Changing the velocity directly keeps the inertia out of the result: 10 rad/s² over
          // 0.02 s adds 0.2 rad/s.
          rb.setAngularVelocity(rb.getAngularVelocity() + v * dt);
          break;
        case ForceMode::Impulse:
          rb.applyTorqueImpulse(v);
          break;
        case ForceMode::VelocityChange:
          rb.setAngularVelocity(rb.getAngularVelocity() + v);
          break;
      }
      break;
    case K::AtPoint: {
      // Bullet takes the lever arm from the centre of mass, not a world point: centre (0, 1, 0)
      // and point (1, 1, 0) give (1, 0, 0).
      btVector3 rel = ToBt(f.point) - rb.getCenterOfMassPosition();
      switch (f.mode) {
        case ForceMode::Force:
          rb.applyForce(v, rel);
          break;
        case ForceMode::Acceleration:
          rb.applyForce(v * mass, rel);
          break;
        case ForceMode::Impulse:
          rb.applyImpulse(v, rel);
          break;
        case ForceMode::VelocityChange:
          rb.applyImpulse(v * mass, rel);
          break;
      }
      break;
    }
  }
}

}  // namespace

void WorldImpl::PrepareBodies(float dt) {
  for (BodyState* b : bodies) {
    btRigidBody& rb = *b->body;
    if (!b->inWorld || !b->Dynamic()) {
      // Dropped rather than kept, or pushes queued while the body was out of the world would all
      // land together on its return.
      b->forces.clear();
      continue;
    }
    // Our drag, in the linear form games expect (Bullet's damping is exponential and clamped).
    const RigidBody& c = *b->component;
    // Drag 2 with dt 0.02 keeps 0.96 of the speed, so 10 m/s becomes 9.6. Drag 60 would give -0.2
    // and reverse the motion, hence the floor at 0. Drag comes before the queued forces, so a
    // velocity change added for this step is not damped by it.
    float keep = std::max(0.0f, 1.0f - c.Drag() * dt);
    float keepAngular = std::max(0.0f, 1.0f - c.AngularDrag() * dt);
    if (keep != 1.0f) rb.setLinearVelocity(rb.getLinearVelocity() * keep);
    if (keepAngular != 1.0f) rb.setAngularVelocity(rb.getAngularVelocity() * keepAngular);
    if (!b->forces.empty()) {
      // Bullet does not integrate a sleeping body, so without this a force on it would have no
      // effect.
      rb.activate();
      for (const QueuedForce& f : b->forces) ApplyQueued(rb, f, dt);
      b->forces.clear();
    }
    // Taken before Bullet resolves collisions, so contact hooks learn how fast the body came in
    // rather than how it bounced off. Impulses and velocity changes are already included; plain
    // forces are not integrated yet.
    b->impactVelocity = rb.getLinearVelocity();
  }
}

void WorldImpl::WriteBack() {
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    if (!b->Dynamic()) {
      b->impactVelocity = b->body->getLinearVelocity();  // from the move it just made
      continue;
    }
    if (b->body->isActive()) {  // asleep: the pose has not changed
      btTransform visual = b->VisualPose();
      Transform& t = b->component->Object().GetTransform();
      t.SetPosition(FromBt(visual.getOrigin()));
      t.SetRotation(FromBt(visual.getRotation()));
    }
    // Done for sleeping bodies too: both ends of the step then become the same pose, and drawing
    // stops blending from an old one.
    b->RecordStep();
  }
}

void WorldImpl::BlendDrawnPoses(float fraction) {
  for (BodyState* b : bodies) {
    // Kinematic bodies go where the game puts them, frame by frame; a Transform the game has
    // edited since the last step is drawn as it is.
    if (!b->inWorld || !b->Dynamic() || b->TransformEdited()) continue;
    b->BlendDrawnPose(fraction);
  }
}

// [SECTION] contact and trigger hooks

namespace {

// Checks two objects because a collider may sit on a child of the body's object, and either can be
// deactivated on its own.
bool SideLive(const PairSide& s) {
  return s.proxy->object->Live() && s.collider->Object().Live();
}

btVector3 VelocityOf(const PairSide& s) {
  return s.proxy->kind == Proxy::Kind::Body ? s.proxy->body->impactVelocity : btVector3(0, 0, 0);
}

RigidBody* BodyOf(const PairSide& s) {
  return s.proxy->kind == Proxy::Kind::Body ? s.proxy->body->component : nullptr;
}

bool PairLive(const PairRecord& p) {
  return SideLive(p.a) && SideLive(p.b);
}

// Calls `hook` on the started components of one side's object (like every other hook; ones
// added by a hook wait for the next step), stopping as soon as a hook destroys or deactivates
// either object.
template <class Hook>
void CallSide(const PairRecord& pair, const PairSide& self, Hook&& hook) {
  auto& comps = self.proxy->object->Components();
  const size_t n = comps.size();
  for (size_t i = 0; i < n && PairLive(pair); ++i)
    if (comps[i]->Started()) hook(*comps[i]);
}

void DeliverTrigger(const PairRecord& p, bool enter) {
  auto side = [&](const PairSide& self, const PairSide& other) {
    CallSide(p, self, [&](Component& c) {
      if (enter)
        c.OnTriggerEnter(*other.collider);
      else
        c.OnTriggerExit(*other.collider);
    });
  };
  side(p.a, p.b);
  // If a hook on the first side destroyed or deactivated either object, CallSide finds the pair no
  // longer live and this call reaches nobody.
  side(p.b, p.a);
}

void DeliverContact(const PairRecord& p, bool begin) {
  // Each side gets the velocity relative to the other: if a moves at 5 along x into a resting b,
  // hooks on a receive +5 and those on b receive -5. The same sign flips the normal.
  const btVector3 rel = VelocityOf(p.a) - VelocityOf(p.b);
  auto side = [&](const PairSide& self, const PairSide& other, float sign) {
    Contact contact{*other.proxy->object,       *other.collider,   BodyOf(other), FromBt(p.point),
                    FromBt(p.normalOnA * sign), FromBt(rel * sign)};
    CallSide(p, self, [&](Component& c) {
      if (begin)
        c.OnContactBegin(contact);
      else
        c.OnContactStay(contact);
    });
  };
  side(p.a, p.b, 1.0f);
  side(p.b, p.a, -1.0f);
}

}  // namespace

void WorldImpl::Dispatch(const std::vector<TrackedEvent>& list) {
  using T = PhysicsEvent::Type;
  lastEvents.clear();
  dispatching = true;
  stateLostWhileDispatching = false;
  for (const TrackedEvent& e : list) {
    // A hook that destroyed components at once (a scene built on the spot) may have freed what
    // the rest of the list points at: stop here rather than guess.
    if (stateLostWhileDispatching) break;
    // Tested at each event's turn, not once for the list, because a hook for an earlier pair may
    // have deactivated an object of this one. The event is recorded before its hooks run, so
    // LastEvents also shows the dropped ones.
    const bool delivered = PairLive(e.pair);
    lastEvents.push_back({e.type, e.key.lo, e.key.hi, delivered});
    if (!delivered) continue;
    switch (e.type) {
      case T::ContactBegin:
        DeliverContact(e.pair, true);
        break;
      case T::ContactStay:
        DeliverContact(e.pair, false);
        break;
      case T::TriggerEnter:
        DeliverTrigger(e.pair, true);
        break;
      case T::TriggerExit:
        DeliverTrigger(e.pair, false);
        break;
      case T::ContactEnd:
        break;  // no hook
    }
  }
  dispatching = false;
}

// [SECTION] registry

WorldImpl::WorldImpl(World& w) : world(w) {
  dynamics.setGravity(gravity);
  // Bullet asks this filter when it forms a pair, in place of its own group and mask test.
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  // Static objects only move when we move them, and we update their bounds then.
  dynamics.setForceUpdateAllAabbs(false);
  // Stretch a moving object's broadphase box one half-size ahead along its motion, so that an
  // object moved a little every step (a ball moved by setting its position) is reinserted in
  // the tree every few steps rather than every step.
  broadphase.setVelocityPrediction(1);
  InstallContactCallback();
}

WorldImpl::~WorldImpl() {
  // States can outlive the world, so their pointers to it are cleared and their destructors then
  // skip Unregister. Calling Unregister from here would erase from the lists being walked.
  for (BodyState* b : bodies) {
    RemoveVehicle(*b);
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    b->world = nullptr;
  }
  for (ColliderState* c : colliders) {
    if (c->object &&
        (c->mode == ColliderState::Mode::Static || c->mode == ColliderState::Mode::Trigger))
      dynamics.removeCollisionObject(c->object.get());
    c->world = nullptr;
  }
  for (WheelState* w : wheels) w->world = nullptr;
}

void WorldImpl::Register(BodyState& b) {
  bodies.push_back(&b);
  // Colliders and wheels already placed below this object now belong to the new body.
  MarkSubtreePending(b.component->Object());
}

void WorldImpl::Unregister(BodyState& b) {
  // Events still waiting in Dispatch may point at this body's proxy, which is about to go.
  if (dispatching) stateLostWhileDispatching = true;
  RemoveVehicle(b);
  if (b.vehicle) {
    for (WheelState* w : wheels)
      if (w->body == &b) {
        w->body = nullptr;
        w->index = -1;
        w->pending = true;
      }
  }
  b.vehicle.reset();
  if (b.inWorld) RemoveBody(b);
  // A copy, so that detaching cannot disturb the loop. The colliders outlive the body and are
  // marked pending to be attached again.
  auto attached = b.children;
  attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
  for (ColliderState* c : attached) {
    DetachCollider(*c);
    c->pending = true;
  }
  tracker.Forget(&b.proxy);
  std::erase(bodies, &b);
}

void WorldImpl::Register(ColliderState& c) {
  colliders.push_back(&c);
}

void WorldImpl::Unregister(ColliderState& c) {
  if (dispatching) stateLostWhileDispatching = true;
  DetachCollider(c);
  std::erase(colliders, &c);
}

void WorldImpl::Register(WheelState& w) {
  wheels.push_back(&w);
}

void WorldImpl::Unregister(WheelState& w) {
  DetachWheel(w);
  std::erase(wheels, &w);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // This callback replaces Bullet's default test, so the group and mask check has to be repeated
  // here, in both directions.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const Proxy* a = ProxyOf(o0);
  const Proxy* b = ProxyOf(o1);
  if (!a || !b) return true;
  // Parts of one body never pair up. The null check matters: two objects without a body would
  // otherwise compare equal and never touch.
  if (a->body && a->body == b->body) return false;
  if (!LayersCollide(a->object->Layer(), b->object->Layer())) return false;
  // Two kinematic bodies cannot push each other, so the pair is dropped. Requiring Kind::Body
  // leaves a kinematic body free to pair with a trigger.
  bool solidKinematic0 = a->kind == Proxy::Kind::Body && o0->isKinematicObject();
  bool solidKinematic1 = b->kind == Proxy::Kind::Body && o1->isKinematicObject();
  return !(solidKinematic0 && solidKinematic1);
}

bool PairFilter::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layerMasks[static_cast<size_t>(a)] >> static_cast<uint32_t>(b)) & 1u;
}

}  // namespace physics_detail
}  // namespace pw
