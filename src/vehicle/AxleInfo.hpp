// One axle of a car, as the scene fills it in: its two wheels and whether it drives and steers.
#pragma once

namespace pw {
class PhysicsWheel;
}

namespace purrwagon {

struct AxleInfo {
  pw::PhysicsWheel* leftWheel = nullptr;
  pw::PhysicsWheel* rightWheel = nullptr;
  bool motor = false;     // its wheels receive the motor torque
  bool steering = false;  // its wheels receive the steer angle

  // Hands this step's torque and steer angle to the wheels that take them.
  void Drive(float motorTorque, float steerAngle) const;
};

}  // namespace purrwagon
