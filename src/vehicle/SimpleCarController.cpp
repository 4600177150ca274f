/*
 * Scales both axes by their maxima once a physics step and hands each axle the same pair through
 * Drive.
 */
#include "vehicle/SimpleCarController.hpp"

#include "platform/physics/PhysicsWheel.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void SimpleCarController::OnPhysicsStep() {
  const float motor = maxMotorTorque * World().Input().GetAxis("Vertical");
  const float steering = maxSteeringAngle * World().Input().GetAxis("Horizontal");
  for (const AxleInfo& axle : axleInfos) axle.Drive(motor, steering);
}

}  // namespace purrwagon
