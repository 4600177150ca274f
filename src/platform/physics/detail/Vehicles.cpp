// The raycast vehicles: one per body that has PhysicsWheels under it. Y up, Z forward, the
// axle along -X so that positive engine force drives +Z.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/WheelDrive.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"

namespace pw::physics_detail {

// Wheel rays see solid rigid bodies other than the car itself: Bullet's default raycaster
// gives up when the closest hit is a trigger, and the car would drop through a trigger plate.
class VehicleRaycaster final : public btVehicleRaycaster {
 public:
  VehicleRaycaster(btCollisionWorld& world, const btCollisionObject& self)
      : world_(world), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    Ray ray(from, to, self_);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    if (!body) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    btVector3 n = ray.m_hitNormalWorld;
    result.m_hitNormalInWorld = n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : ClosestRayResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return obj != &self && obj->hasContactResponse() && btRigidBody::upcast(obj) != nullptr;
    }
    const btCollisionObject& self;
  };

  btCollisionWorld& world_;
  const btCollisionObject& self_;
};

VehicleState::VehicleState() = default;
VehicleState::~VehicleState() = default;

// [SECTION] attaching wheels

void WorldImpl::SyncWheels() {
  for (WheelState* w : wheels) {
    SceneObject& obj = w->component->Object();
    if (!obj.Live()) {
      if (w->body) {
        DetachWheel(*w);
        w->pending = true;
      }
      continue;
    }
    if (!w->pending) continue;
    DetachWheel(*w);
    w->pending = false;
    RigidBody* rb = BodyAbove(obj);
    if (!rb) {
      world.Log().Warning("PhysicsWheel on " + obj.Name() + " has no RigidBody above it");
      continue;
    }
    BodyState& b = rb->State();
    if (b.world != this) continue;
    if (!b.vehicle) b.vehicle = std::make_unique<VehicleState>();
    b.vehicle->wheels.push_back(w);
    b.vehicle->dirty = true;
    w->body = &b;
  }
  for (BodyState* b : bodies)
    if (b->vehicle && b->vehicle->dirty && b->component->Object().Live()) RebuildVehicle(*b);
}

void WorldImpl::DetachWheel(WheelState& w) {
  if (w.body && w.body->vehicle) {
    std::erase(w.body->vehicle->wheels, &w);
    w.body->vehicle->dirty = true;
  }
  w.body = nullptr;
  w.index = -1;
  w.grounded = false;
  w.posed = false;
  w.steer = 0;
}

void WorldImpl::RebuildVehicle(BodyState& b) {
  VehicleState& v = *b.vehicle;
  RemoveVehicle(b);
  v.vehicle.reset();
  v.dirty = false;
  for (WheelState* w : v.wheels) w->index = -1;
  if (v.wheels.empty()) return;

  v.raycaster = std::make_unique<VehicleRaycaster>(dynamics, *b.body);
  btRaycastVehicle::btVehicleTuning tuning;
  v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v.raycaster.get());
  v.vehicle->setCoordinateSystem(0, 1, 2);
  SceneObject& car = b.component->Object();
  for (size_t i = 0; i < v.wheels.size(); ++i) {
    WheelState& w = *v.wheels[i];
    const PhysicsWheel::Def& d = w.component->Settings();
    // Hard points are relative to the centre of mass, which is the body's frame.
    btVector3 hardPoint = RelativePose(car, w.component->Object()).getOrigin() - b.appliedCom;
    v.vehicle->addWheel(hardPoint, btVector3(0, -1, 0), btVector3(-1, 0, 0), d.restLength, d.radius,
                        tuning, hardPoint.z() > 0);
    w.index = static_cast<int>(i);
  }
  // A sleeping car would ignore the motor.
  if (b.Dynamic()) b.body->forceActivationState(DISABLE_DEACTIVATION);
  AddVehicle(b);
}

void WorldImpl::AddVehicle(BodyState& b) {
  if (!b.vehicle || !b.vehicle->vehicle || b.vehicle->inWorld || !b.inWorld) return;
  dynamics.addAction(b.vehicle->vehicle.get());
  b.vehicle->inWorld = true;
}

void WorldImpl::RemoveVehicle(BodyState& b) {
  if (!b.vehicle || !b.vehicle->inWorld) return;
  dynamics.removeAction(b.vehicle->vehicle.get());
  b.vehicle->inWorld = false;
}

void WorldImpl::ResetSuspension(BodyState& b) {
  if (b.vehicle && b.vehicle->vehicle) b.vehicle->vehicle->resetSuspension();
}

// [SECTION] each step

void WorldImpl::PrepareVehicles(float dt) {
  for (BodyState* b : bodies) {
    if (!b->vehicle || !b->vehicle->inWorld) continue;
    btRaycastVehicle& v = *b->vehicle->vehicle;
    const btRigidBody& chassis = *b->body;
    const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
    for (WheelState* w : b->vehicle->wheels) {
      const PhysicsWheel::Def& d = w->component->Settings();
      btWheelInfo& info = v.getWheelInfo(w->index);
      info.m_wheelsRadius = std::max(0.01f, d.radius);
      info.m_suspensionRestLength1 = d.restLength;
      info.m_maxSuspensionTravelCm = d.travel * 100.0f;  // Bullet wants centimetres
      info.m_suspensionStiffness = d.stiffness;
      info.m_wheelsDampingCompression = d.dampingCompression;
      info.m_wheelsDampingRelaxation = d.dampingRelaxation;
      info.m_maxSuspensionForce = d.maxSuspensionForce;
      info.m_frictionSlip = d.frictionSlip;
      info.m_rollInfluence = d.rollInfluence;
      // How fast the wheel's mount moves the way the wheel points (a positive angle turns the
      // wheel from the car's +z towards its +x).
      const float steer = w->steer * kDegToRad;
      const btVector3 heading = basis * btVector3(std::sin(steer), 0, std::cos(steer));
      const btVector3 mount = basis * info.m_chassisConnectionPointCS;
      const float rolling = chassis.getVelocityInLocalPoint(mount).dot(heading);
      w->steer = SteerTowards(d, w->steer, d.steerAngle, std::fabs(rolling), dt);
      v.setSteeringValue(w->steer * kDegToRad, w->index);
      const WheelForces forces = DriveForces(d, d.motorTorque, rolling);
      v.applyEngineForce(forces.drive, w->index);
      // Bullet brakes only a wheel without engine force, with at most this impulse a step.
      v.setBrake(forces.brake * dt, w->index);
    }
  }
}

void WorldImpl::PoseWheels() {
  for (BodyState* b : bodies) {
    if (!b->vehicle || !b->vehicle->inWorld) continue;
    btRaycastVehicle& v = *b->vehicle->vehicle;
    for (WheelState* w : b->vehicle->wheels) {
      // Read the ray's result first: re-posing the wheel clears its contact flag.
      const btWheelInfo& info = v.getWheelInfo(w->index);
      w->grounded = info.m_raycastInfo.m_isInContact;
      w->groundPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
      w->groundNormal = FromBt(info.m_raycastInfo.m_contactNormalWS);
      // Bullet poses the wheels before its rays; refresh so the pose matches this step.
      v.updateWheelTransform(w->index, true);
      const btTransform& t = v.getWheelTransformWS(w->index);
      w->position = FromBt(t.getOrigin());
      w->rotation = FromBt(t.getRotation());
      w->posed = true;
    }
  }
}

}  // namespace pw::physics_detail
