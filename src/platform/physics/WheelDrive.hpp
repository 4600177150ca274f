// WheelDrive: what a physics wheel does with the torque and the steer angle it is given, apart
// from Bullet: the motor's torque curve, a torque against the roll that brakes, and the steering
// servo. Pure functions of the wheel's settings, so that they can be checked without a world.
#pragma once

#include "platform/physics/PhysicsWheel.hpp"

namespace pw {

// The forces one wheel puts on the road in a step, in newtons: `drive` along its rolling
// direction (negative: backwards), `brake` against the roll, never past a standstill.
struct WheelForces {
  float drive = 0;
  float brake = 0;
};

// `torque` is the commanded motor torque (N·m), `rollingSpeed` the speed of the wheel's mount
// along the way the wheel points (m/s, negative when rolling backwards).
WheelForces DriveForces(const PhysicsWheel::Def& wheel, float torque, float rollingSpeed);

// The share of the full torque the motor gives at `speed` (m/s) in the direction it drives: 1 up
// to the fade, falling in a line to 0 at `topSpeed` and on to -1 past it; 1 when topSpeed is 0.
float TorqueCurve(const PhysicsWheel::Def& wheel, float speed, float topSpeed);

// The steer angle (degrees) the wheel stands at one step of `dt` seconds after standing at
// `current` with `commanded` asked of it, at `speed` m/s: the lock shrinks with speed and the
// wheel turns at its servo's rates.
float SteerTowards(const PhysicsWheel::Def& wheel, float current, float commanded, float speed,
                   float dt);

}  // namespace pw
