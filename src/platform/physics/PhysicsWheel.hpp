// PhysicsWheel: one wheel of a car. Put it on a child of the car's RigidBody object, at the top
// of the suspension (where the wheel's ray starts, inside the chassis); the wheel hangs
// restLength below it along the car's down axis. All the wheels of one body form one raycast
// vehicle: positive motor torque drives it along the car's +z, a positive steer angle turns the
// wheel towards +x. Keep the visible wheel on another object and pose it from GetWorldPose.
#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

namespace physics_detail {
struct WheelState;
struct WorldImpl;
}  // namespace physics_detail

class PhysicsWheel final : public Component {
 public:
  struct Def {
    float radius = 0.35f;              // m
    float restLength = 0.35f;          // m, suspension at full extension
    float travel = 0.25f;              // m, how far it may compress or extend from rest
    float stiffness = 40.0f;           // per kg of car: force = mass·stiffness·compression
    float dampingCompression = 3.8f;   // per kg of car, while compressing
    float dampingRelaxation = 6.3f;    // per kg of car, while extending
    float maxSuspensionForce = 30000;  // N, per wheel
    float frictionSlip = 2.0f;         // grip: the tyre slides past N·frictionSlip
    float rollInfluence = 0.1f;        // 0 = side forces at the chassis centre, 1 = at the road
    // The motor (see WheelDrive.hpp): full torque up to torqueFadeStart·top speed, falling in a
    // line to none at the top speed and, past it, turning against the roll, so the wheel holds
    // its top speed downhill too. A top speed of 0 leaves the torque whole at any speed.
    float topSpeed = 0;         // m/s, rolling forwards
    float reverseTopSpeed = 0;  // m/s, rolling backwards
    float torqueFadeStart = 1;  // share of the top speed where the torque starts to fall
    // A torque against the way the wheel rolls brakes it, with counterBrake N·m of brake per N·m
    // of torque, instead of driving it; a wheel slower than standstillSpeed counts as standing.
    // 0 drives against the roll.
    float counterBrake = 0;
    float standstillSpeed = 0.5f;  // m/s
    // The steering servo: the wheel turns towards the commanded angle at steerRate, and back
    // towards the centre at steerReturnRate (degrees a second; 0 turns at once). At speed v it
    // reaches only commanded / (1 + (v / halfLockSpeed)²) (0 keeps the full lock at any speed).
    float steerRate = 0;
    float steerReturnRate = 0;
    float halfLockSpeed = 0;  // m/s
    float steerAngle = 0;     // degrees, commanded
    float motorTorque = 0;    // N·m
    float brakeTorque = 0;    // N·m
  };
  PhysicsWheel();
  explicit PhysicsWheel(const Def& def);
  ~PhysicsWheel() override;

  // [SECTION] controls (read at every physics step)
  // The commanded angle; the wheel turns towards it (CurrentSteerAngle) at the servo's rate.
  float SteerAngle() const { return def_.steerAngle; }
  void SetSteerAngle(float degrees) { def_.steerAngle = degrees; }
  float MotorTorque() const { return def_.motorTorque; }
  void SetMotorTorque(float newtonMetres) { def_.motorTorque = newtonMetres; }
  float BrakeTorque() const { return def_.brakeTorque; }
  void SetBrakeTorque(float newtonMetres) { def_.brakeTorque = newtonMetres; }

  // [SECTION] tuning (read at every physics step)
  const Def& Settings() const { return def_; }
  void SetSettings(const Def& def) { def_ = def; }

  // [SECTION] state after the last physics step
  bool IsGrounded() const;
  // The angle the wheel stands at (degrees), after the servo and the lock at speed.
  float CurrentSteerAngle() const;
  // Centre and orientation of the visible wheel (steering and rolling included).
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  // Where the wheel's ray met the ground, and the ground's normal there (valid when grounded).
  Vec3 GroundPoint() const;
  Vec3 GroundNormal() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::WheelState& State() const;

  Def def_;
  mutable std::unique_ptr<physics_detail::WheelState> state_;
};

}  // namespace pw
