// Internal to the physics layer: what each physics component keeps on the Bullet side. A
// component owns its state; the world keeps a registry of raw pointers and tells a state when
// the world goes away (world = null), so either may die first.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/RigidBody.hpp"
#include "platform/physics/detail/BulletMath.hpp"

class btRaycastVehicle;

namespace pw {
class Collider;
class PhysicsWheel;
class SceneObject;
}  // namespace pw

namespace pw::physics_detail {

struct WorldImpl;
struct BodyState;
struct ColliderState;
struct VehicleState;
struct WheelState;

// What a Bullet collision object's user pointer points at.
struct Proxy {
  enum class Kind { Body, Static, Trigger };
  Kind kind = Kind::Static;
  SceneObject* object = nullptr;      // whose components get the hooks
  BodyState* body = nullptr;          // Body: itself; Trigger: the body it rides on (or null)
  ColliderState* collider = nullptr;  // Static and Trigger: the collider
};

inline Proxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// A collider's Bullet shape and the data it points into (Bullet copies neither meshes nor
// heights).
struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  btTransform offset = btTransform::getIdentity();  // shape frame inside the collider frame
  float volume = 0;                                 // share of the body's mass
  float thickness = 0;                              // smallest half size, for sweeping fast bodies
  bool concave = false;                             // triangle mesh or heightfield
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::vector<float> heights;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::shared_ptr<const btTriangleInfoMap> edges;  // internal-edge fix for concave shapes
  // Edges still being worked out on a worker (a big heightfield): they take effect a fixed
  // number of steps after the shape is placed, whether the worker was quick or not, so that a
  // run is the same run on any machine.
  // The call hands over the map, waiting for the worker when it is late; empty when none.
  std::function<std::shared_ptr<const btTriangleInfoMap>()> pendingEdges;
  int64_t edgesDueStep = 0;
};

struct ColliderState {
  enum class Mode { None, Child, Static, Trigger };
  ColliderState(Collider& c, WorldImpl* w);
  ~ColliderState();
  ColliderState(const ColliderState&) = delete;

  Collider* component;
  WorldImpl* world;
  ShapeData shape;
  Mode mode = Mode::None;
  bool pending = true;        // (re)attach at the next step
  BodyState* body = nullptr;  // Child: holds the shape; Trigger: the body it rides on
  btTransform local = btTransform::getIdentity();  // Child/Trigger on a body: in the body's frame
  std::unique_ptr<btCollisionObject> object;       // Static (a btRigidBody) or Trigger
  Proxy proxy;
  Vec3 placedPos;  // Static/Trigger without a body: the object pose it was placed at
  Quat placedRot;
};

struct QueuedForce {
  enum class Kind { Force, RelativeForce, Torque, RelativeTorque, AtPoint };
  Kind kind;
  ForceMode mode;
  Vec3 value;
  Vec3 point;
};

struct BodyState {
  BodyState(RigidBody& c, WorldImpl* w);
  ~BodyState();
  BodyState(const BodyState&) = delete;

  // Motion type, mass and gravity from the component's settings (body out of the world).
  void ApplyMotionType();
  void ApplyGravity();
  bool Dynamic() const { return !component->IsKinematic(); }
  // The game object's pose (the body frame is the centre of mass).
  btTransform VisualPose() const { return body->getWorldTransform() * Translation(-appliedCom); }
  // Puts the body at a game pose now; velocities are kept or zeroed.
  void Place(const btTransform& visual, bool zeroVelocity, bool interpolate);
  // Remembers the Transform as the body's pose, to notice game edits; the body was put there,
  // so it is drawn there too (no blend from an earlier pose).
  void RecordTransform();
  // The same after a simulated step: the pose before it is kept to blend from when drawing.
  void RecordStep();
  bool TransformEdited() const;
  // Sets the drawn pose to the blend `fraction` (0 … 1) of the way from the pose before the last
  // step to the pose after it.
  void BlendDrawnPose(float fraction);

  RigidBody* component;
  WorldImpl* world;
  btCompoundShape compound{true, 4};
  std::unique_ptr<btRigidBody> body;
  Proxy proxy;
  std::vector<ColliderState*> children;  // in the compound, in attach order
  std::vector<ColliderState*> triggers;  // ride along
  std::unique_ptr<VehicleState> vehicle;
  btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // inertia per kilogram
  btVector3 appliedCom{0, 0, 0};            // the offset the compound was built with
  btVector3 impactVelocity{0, 0, 0};        // at the start of the step, for contacts
  std::vector<QueuedForce> forces;
  Vec3 syncedPos;  // the local pose after the last step (or where the body was put)
  Quat syncedRot;
  Vec3 stepFromPos;  // the local pose before the last step
  Quat stepFromRot;
  bool inWorld = false;
  bool shapeDirty = true;
  bool hasContinuous = false;
};

class VehicleRaycaster;

// The raycast vehicle made of all the wheels under one body.
struct VehicleState {
  VehicleState();
  ~VehicleState();
  VehicleState(const VehicleState&) = delete;

  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;  // null while there are no wheels
  std::vector<WheelState*> wheels;            // in attach order = Bullet's wheel index
  bool dirty = true;
  bool inWorld = false;
};

struct WheelState {
  WheelState(PhysicsWheel& c, WorldImpl* w);
  ~WheelState();
  WheelState(const WheelState&) = delete;

  PhysicsWheel* component;
  WorldImpl* world;
  BodyState* body = nullptr;
  int index = -1;  // in the vehicle, -1 until built
  bool pending = true;
  bool grounded = false;
  bool posed = false;  // pose below comes from a step
  float steer = 0;     // degrees: the angle the servo has turned the wheel to
  Vec3 position;
  Quat rotation;
  Vec3 groundPoint;
  Vec3 groundNormal;
};

}  // namespace pw::physics_detail
