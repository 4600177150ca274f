/*
 * Takes one input source per physics step, chosen by KeyboardControls, and drives each axle before
 * posing its two wheel models. OnStart has to find the TouchControls and the body first, since the
 * step uses both without a check.
 */
#include "vehicle/SimpleCarController2.hpp"

#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/world/World.hpp"
#include "vehicle/ApplyLocalPositionToVisuals.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon {

void SimpleCarController2::OnStart() {
  TouchControlsScript = Scripts->Get<TouchControls>();
  rb = Object().Get<pw::RigidBody>();
}

void SimpleCarController2::OnPhysicsStep() {
  if (TouchControlsScript->KeyboardControls) {
    // Raw axes: a key gives full lock and full torque at once.
    const float vertical = World().Input().GetAxisRaw("Vertical");
    // Kept in a member because CarRescue reads it to tell whether throttle is given.
    motor = maxMotorTorque * vertical;
    steering = maxSteeringAngle * World().Input().GetAxisRaw("Horizontal");
    rb->SetDrag(vertical != 0 ? 0.0f : kCoastDrag);
  }
  if (!TouchControlsScript->KeyboardControls) {
    const int vertical = TouchControls::TouchInputVertical;
    motor = maxMotorTorque * static_cast<float>(vertical);
    steering = maxSteeringAngle * static_cast<float>(TouchControls::TouchInputHorizontal);
    rb->SetDrag(vertical != 0 ? 0.0f : kCoastDrag);
  }
  for (const AxleInfo& axle : axleInfos) {
    axle.Drive(motor, steering);
    ApplyLocalPositionToVisuals(*axle.leftWheel);
    ApplyLocalPositionToVisuals(*axle.rightWheel);
  }
}

void SimpleCarController2::ApplyLocalPositionToVisuals(pw::PhysicsWheel& collider) {
  // Qualified to reach the free function: the bare name would find this method and recurse without
  // end.
  purrwagon::ApplyLocalPositionToVisuals(collider);
}

}  // namespace purrwagon
