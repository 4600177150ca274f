// The car's drive: every physics step turns the keyboard axes or the on-screen buttons into a
// motor torque and a steer angle for the axles that drive and steer, lets the car coast to a
// stop under drag when no throttle is given, and poses the visible wheels.
#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "vehicle/AxleInfo.hpp"

namespace pw {
class PhysicsWheel;
class RigidBody;
class SceneObject;
}  // namespace pw

namespace purrwagon {

class TouchControls;

class SimpleCarController2 final : public pw::Component {
 public:
  static constexpr float kCoastDrag = 2;  // linear drag while no throttle is given

  // [SECTION] scene configuration
  std::vector<AxleInfo> axleInfos;               // processed in this order
  float maxMotorTorque = 0;                      // N·m per driven wheel at full throttle
  float maxSteeringAngle = 0;                    // degrees at full lock
  pw::SceneObject* Scripts = nullptr;            // carries the TouchControls
  TouchControls* TouchControlsScript = nullptr;  // found on Scripts at start

  // [SECTION] what the last step applied
  float motor = 0;
  float steering = 0;

  void OnStart() override;
  // The drive step.
  void OnPhysicsStep() override;
  // Moves the wheel's visible model to the wheel's pose.
  void ApplyLocalPositionToVisuals(pw::PhysicsWheel& collider);

 private:
  pw::RigidBody* rb = nullptr;
};

}  // namespace purrwagon
