// Keeping the Bullet world in line with the scene before each step: colliders find their body
// (or become static), bodies get their compound shape and mass, objects deactivated since the
// last step leave the world and Transforms edited by the game move their bodies.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <string>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw::physics_detail {

// [SECTION] helpers

RigidBody* BodyAbove(SceneObject& object) {
  for (SceneObject* o = &object; o; o = o->Parent())
    if (auto* rb = o->Get<RigidBody>()) return rb;
  return nullptr;
}

btTransform WorldPose(SceneObject& object) {
  const Transform& t = object.GetTransform();
  return Pose(t.Position(), t.Rotation());
}

btTransform RelativePose(SceneObject& ancestor, SceneObject& object) {
  if (&ancestor == &object) return btTransform::getIdentity();
  return WorldPose(ancestor).inverse() * WorldPose(object);
}

namespace {

// Smooths contacts on the inner edges of triangle meshes and heightfields: without it a ball
// rolling across a flat mesh hops at every triangle edge. The mesh is always the second object
// of a convex-concave manifold.
bool AdjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int partId1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  return false;
}

// Inertia per kilogram of a compound, each child weighted by its volume, about the children's
// common centroid. The centre-of-mass offset is a tuning knob, not a mass distribution, so it
// does not enter here.
btVector3 UnitInertia(const std::vector<ColliderState*>& kids) {
  float total = 0;
  int convex = 0;
  for (const ColliderState* c : kids)
    if (!c->shape.concave) {
      total += c->shape.volume;
      ++convex;
    }
  if (convex == 0) return {0.1f, 0.1f, 0.1f};
  auto share = [&](const ColliderState* c) {
    return total > 0 ? c->shape.volume / total : 1.0f / static_cast<float>(convex);
  };
  btVector3 centroid(0, 0, 0);
  for (const ColliderState* c : kids)
    if (!c->shape.concave) centroid += c->local.getOrigin() * share(c);
  btVector3 inertia(0, 0, 0);
  for (const ColliderState* c : kids) {
    if (c->shape.concave) continue;
    float s = share(c);
    btVector3 own;
    c->shape.shape->calculateLocalInertia(1.0f, own);
    const btMatrix3x3& r = c->local.getBasis();
    btVector3 d = c->local.getOrigin() - centroid;
    for (int k = 0; k < 3; ++k) {
      float rotated = 0;
      for (int j = 0; j < 3; ++j) rotated += r[k][j] * r[k][j] * own[j];
      inertia[k] += s * (rotated + d.length2() - d[k] * d[k]);
    }
  }
  for (int k = 0; k < 3; ++k)
    if (inertia[k] <= 0) inertia[k] = 0.1f;
  return inertia;
}

}  // namespace

// [SECTION] the sync pass

void InstallContactCallback() {
  gContactAddedCallback = AdjustInternalEdges;
}

void WarnWithoutPhysics(Component& component, const char* kind) {
  if (!PhysicsWorld::Of(component.World()))
    component.World().Log().Warning(std::string(kind) + " on " + component.Object().Name() +
                                    ": no physics world installed");
}

void WorldImpl::Sync() {
  for (ColliderState* c : colliders) {
    if (!c->component->Object().Live()) {
      if (c->mode != ColliderState::Mode::None) {
        DetachCollider(*c);
        c->pending = true;
      }
      continue;
    }
    if (c->pending) ResolveCollider(*c);
  }
  for (BodyState* b : bodies) {
    if (!b->component->Object().Live()) {
      if (b->inWorld) RemoveBody(*b);
      continue;
    }
    if (b->shapeDirty) RebuildBody(*b);
    if (!b->inWorld) AddBody(*b);
  }
  SyncWheels();
  FollowTransforms();
}

void WorldImpl::MarkSubtreePending(SceneObject& root) {
  auto below = [&root](SceneObject& o) {
    for (SceneObject* p = &o; p; p = p->Parent())
      if (p == &root) return true;
    return false;
  };
  for (ColliderState* c : colliders)
    if (below(c->component->Object())) c->pending = true;
  for (WheelState* w : wheels)
    if (below(w->component->Object())) w->pending = true;
}

// [SECTION] colliders

void WorldImpl::AttachDueEdges() {
  for (ColliderState* c : colliders) {
    ShapeData& d = c->shape;
    if (!d.pendingEdges || steps < d.edgesDueStep) continue;
    d.edges = d.pendingEdges();  // waits when the worker is late
    d.pendingEdges = {};
    if (d.shape && d.shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
      static_cast<btHeightfieldTerrainShape*>(d.shape.get())
          ->setTriangleInfoMap(const_cast<btTriangleInfoMap*>(d.edges.get()));
  }
}

void WorldImpl::ResolveCollider(ColliderState& c) {
  DetachCollider(c);
  c.pending = false;
  c.shape = ShapeData{};
  if (!c.component->BuildShape(c.shape)) return;
  c.shape.edgesDueStep = steps + kEdgeDelaySteps;
  SceneObject& obj = c.component->Object();
  RigidBody* rb = BodyAbove(obj);
  BodyState* b = rb ? &rb->State() : nullptr;
  if (b && b->world != this) b = nullptr;
  btTransform inObject = Translation(ToBt(c.component->Center())) * c.shape.offset;
  c.body = b;
  c.proxy.object = &obj;
  c.proxy.collider = &c;
  c.proxy.body = b;
  if (b) c.local = RelativePose(b->component->Object(), obj) * inObject;

  if (c.component->IsTrigger()) {
    c.mode = ColliderState::Mode::Trigger;
    c.proxy.kind = Proxy::Kind::Trigger;
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(c.shape.shape.get());
    co->setUserPointer(&c.proxy);
    co->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    co->forceActivationState(DISABLE_DEACTIVATION);
    if (b) {
      // Rides on its body; sees everything but that body.
      co->setWorldTransform(b->VisualPose() * c.local);
      b->triggers.push_back(&c);
      dynamics.addCollisionObject(co.get(), kGroupMovingTrigger, kMaskAll);
    } else {
      // Static triggers must still see kinematic bodies (Bullet's default filters hide them).
      co->setWorldTransform(WorldPose(obj) * inObject);
      dynamics.addCollisionObject(co.get(), kGroupStaticTrigger,
                                  kMaskAll ^ kGroupStatic ^ kGroupStaticTrigger);
    }
    c.object = std::move(co);
  } else if (b) {
    c.mode = ColliderState::Mode::Child;
    c.proxy.kind = Proxy::Kind::Body;
    b->children.push_back(&c);
    b->shapeDirty = true;
  } else {
    // Static geometry is a massless rigid body: the vehicle's rays only see rigid bodies.
    c.mode = ColliderState::Mode::Static;
    c.proxy.kind = Proxy::Kind::Static;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(WorldPose(obj) * inObject);
    body->setUserPointer(&c.proxy);
    if (c.shape.edges || c.shape.pendingEdges)
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    dynamics.addRigidBody(body.get(), kGroupStatic, kMaskAll ^ kGroupStatic);
    c.object = std::move(body);
  }
  c.placedPos = obj.GetTransform().Position();
  c.placedRot = obj.GetTransform().Rotation();
}

void WorldImpl::DetachCollider(ColliderState& c) {
  using M = ColliderState::Mode;
  if (c.mode == M::Child && c.body) {
    std::erase(c.body->children, &c);
    c.body->compound.removeChildShape(c.shape.shape.get());
    c.body->shapeDirty = true;
  } else if (c.mode == M::Static || c.mode == M::Trigger) {
    dynamics.removeCollisionObject(c.object.get());
    c.object.reset();
    if (c.body) std::erase(c.body->triggers, &c);
  }
  if (c.mode != M::None) {
    tracker.ForgetCollider(c.component);
    tracker.Forget(&c.proxy);
  }
  c.mode = M::None;
  c.body = nullptr;
}

// [SECTION] bodies

void WorldImpl::RebuildBody(BodyState& b) {
  bool wasIn = b.inWorld;
  if (wasIn) RemoveBody(b);
  btRigidBody& rb = *b.body;
  btVector3 oldCom = rb.getCenterOfMassPosition();
  btVector3 com = ToBt(b.component->CenterOfMass());

  while (b.compound.getNumChildShapes() > 0)
    b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
  float thickness = 0;
  for (ColliderState* c : b.children) {
    b.compound.addChildShape(Translation(-com) * c->local, c->shape.shape.get());
    if (c->shape.thickness > 0 && (thickness == 0 || c->shape.thickness < thickness))
      thickness = c->shape.thickness;
  }
  b.unitInertia = UnitInertia(b.children);
  b.appliedCom = com;
  b.ApplyMotionType();
  b.hasContinuous = b.component->def_.continuous && thickness > 0;
  rb.setCcdMotionThreshold(b.hasContinuous ? thickness : 0);
  rb.setCcdSweptSphereRadius(b.hasContinuous ? 0.6f * thickness : 0);

  // Keep the object where it is; the centre of mass may have moved under it.
  b.Place(WorldPose(b.component->Object()), false, true);
  if (b.Dynamic())
    rb.setLinearVelocity(rb.getLinearVelocity() +
                         rb.getAngularVelocity().cross(rb.getCenterOfMassPosition() - oldCom));
  b.RecordTransform();
  b.shapeDirty = false;
  if (b.vehicle) RebuildVehicle(b);
  if (wasIn) AddBody(b);
}

void WorldImpl::AddBody(BodyState& b) {
  btRigidBody& rb = *b.body;
  b.Place(WorldPose(b.component->Object()), false, true);
  b.RecordTransform();
  b.ApplyGravity();
  bool kinematic = !b.Dynamic();
  dynamics.addRigidBody(&rb, kinematic ? kGroupKinematic : kGroupDynamic,
                        kinematic ? kMaskAll ^ kGroupStatic : kMaskAll);
  b.inWorld = true;
  AddVehicle(b);
}

void WorldImpl::RemoveBody(BodyState& b) {
  RemoveVehicle(b);
  dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
  b.component->Object().GetTransform().ClearDrawnPose();
  tracker.Forget(&b.proxy);
}

void WorldImpl::FollowTransforms() {
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    if (b->TransformEdited()) {
      // The game moved the object: a kinematic body sweeps there (its velocity comes from the
      // move), a dynamic one is placed there and keeps its velocity.
      b->Place(WorldPose(b->component->Object()), false, b->Dynamic());
      b->RecordTransform();
    }
    for (ColliderState* t : b->triggers) t->object->setWorldTransform(b->VisualPose() * t->local);
  }
  for (ColliderState* c : colliders) {
    bool placed = c->mode == ColliderState::Mode::Static ||
                  (c->mode == ColliderState::Mode::Trigger && !c->body);
    if (!placed) continue;
    const Transform& t = c->component->Object().GetTransform();
    Vec3 p = t.Position();
    Quat q = t.Rotation();
    if (p == c->placedPos && q == c->placedRot) continue;
    btTransform pose = Pose(p, q) * Translation(ToBt(c->component->Center())) * c->shape.offset;
    c->object->setWorldTransform(pose);
    c->object->setInterpolationWorldTransform(pose);
    dynamics.updateSingleAabb(c->object.get());
    c->placedPos = p;
    c->placedRot = q;
  }
}

}  // namespace pw::physics_detail
