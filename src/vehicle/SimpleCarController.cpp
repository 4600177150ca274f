#include "vehicle/SimpleCarController.hpp"

#include "platform/core/World.hpp"
#include "platform/physics/PhysicsWheel.hpp"

namespace purrwagon {

void SimpleCarController::OnPhysicsStep() {
  const float motor = maxMotorTorque * World().Input().GetAxis("Vertical");
  const float steering = maxSteeringAngle * World().Input().GetAxis("Horizontal");
  for (const AxleInfo& axle : axleInfos) {
    if (axle.steering) {
      axle.leftWheel->SetSteerAngle(steering);
      axle.rightWheel->SetSteerAngle(steering);
    }
    if (axle.motor) {
      axle.leftWheel->SetMotorTorque(motor);
      axle.rightWheel->SetMotorTorque(motor);
    }
  }
}

}  // namespace purrwagon
