// RigidBody: makes its object (and the colliders on it and its children) move under physics.
// The body follows the object's Transform: after every physics step the simulated pose is written
// into the Transform; a Transform edited by the game moves the body before the next step (a
// kinematic body sweeps there, a dynamic one is placed there keeping its velocity). Put bodies
// on root objects, or under parents that do not move. Deactivating the object takes the body out
// of the world until it is active again.
#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

// How AddForce's vector is read.
enum class ForceMode {
  Force,          // newtons, over the next step
  Acceleration,   // m/s², over the next step, whatever the mass
  Impulse,        // N·s, at once
  VelocityChange  // m/s, at once, whatever the mass
};

class RigidBody final : public Component {
 public:
  struct Def {
    float mass = 1.0f;          // kg (> 0)
    float drag = 0.0f;          // each step v *= max(0, 1 - drag·dt)
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    bool kinematic = false;  // moved by the game, pushes dynamic bodies, ignores forces
    Vec3 centerOfMass;       // in the object's axes, from its origin
    // Swept: each step every part of the body is swept from where it starts to where it would
    // end, and the body stops where a part would meet static geometry head-on, so that however
    // fast it goes no part passes through a wall, a mesh or the terrain.
    bool continuous = false;
  };

  RigidBody();
  explicit RigidBody(const Def& def);
  ~RigidBody() override;

  // [SECTION] settings (take effect at once)
  float Mass() const { return def_.mass; }
  void SetMass(float kg);
  float Drag() const { return def_.drag; }
  void SetDrag(float drag) { def_.drag = drag; }
  float AngularDrag() const { return def_.angularDrag; }
  void SetAngularDrag(float drag) { def_.angularDrag = drag; }
  bool UseGravity() const { return def_.useGravity; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return def_.kinematic; }
  // Switching either way stops the body (no velocity is carried across the switch).
  void SetKinematic(bool kinematic);
  Vec3 CenterOfMass() const { return def_.centerOfMass; }
  // Moves the centre of mass without moving the object (rebuilt before the next step; its
  // contacts begin afresh).
  void SetCenterOfMass(Vec3 local);

  // [SECTION] motion (world axes; angular in radians per second)
  Vec3 Velocity() const;     // of the centre of mass
  void SetVelocity(Vec3 v);  // ignored while kinematic
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 w);  // ignored while kinematic
  Vec3 WorldCenterOfMass() const;
  // The velocity of the body at a world point (rotation included).
  Vec3 PointVelocity(Vec3 worldPoint) const;

  // Forces act during the next physics step only; add them again each step to keep pushing.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);  // body axes
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // [SECTION] pose (of the object, not of the centre of mass)
  Vec3 Position() const;
  Quat Rotation() const;
  // Teleports the object and the body now and stops it (velocities zeroed, suspension reset).
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  // Moves the body to this pose during the next step: a kinematic body sweeps there and pushes
  // what it meets; a dynamic body is placed there keeping its velocity.
  void MovePosition(Vec3 world);
  void MoveRotation(Quat world);

  bool IsSleeping() const;
  void WakeUp();

  // [SECTION] hooks
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::WorldImpl;
  friend struct physics_detail::BodyState;
  physics_detail::BodyState& State() const;  // created on first use
  void Queue(int kind, ForceMode mode, Vec3 value, Vec3 point = {});
  void Place(Vec3 position, Quat rotation, bool teleport);

  Def def_;
  mutable std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace pw
