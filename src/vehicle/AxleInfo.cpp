/*
 * Gives both wheels the same values, undivided; a flag that is set requires both wheel pointers to
 * be non-null.
 */
#include "vehicle/AxleInfo.hpp"

#include "platform/physics/PhysicsWheel.hpp"

namespace purrwagon {

void AxleInfo::Drive(float motorTorque, float steerAngle) const {
  if (steering) {
    leftWheel->SetSteerAngle(steerAngle);
    rightWheel->SetSteerAngle(steerAngle);
  }
  if (motor) {
    leftWheel->SetMotorTorque(motorTorque);
    rightWheel->SetMotorTorque(motorTorque);
  }
}

}  // namespace purrwagon
