#include "platform/physics/WheelDrive.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

float Approach(float from, float to, float maxStep) {
  return from + std::clamp(to - from, -maxStep, maxStep);
}

}  // namespace

float TorqueCurve(const PhysicsWheel::Def& wheel, float speed, float topSpeed) {
  if (topSpeed <= 0) return 1;
  const float span = topSpeed * (1 - wheel.torqueFadeStart);
  if (span <= 0) return speed < topSpeed ? 1.0f : -1.0f;
  return std::clamp((topSpeed - speed) / span, -1.0f, 1.0f);
}

WheelForces DriveForces(const PhysicsWheel::Def& wheel, float torque, float rollingSpeed) {
  const float radius = std::max(0.01f, wheel.radius);
  WheelForces out;
  out.brake = std::fabs(wheel.brakeTorque) / radius;
  if (torque == 0) return out;
  // The speed in the direction the torque drives: negative while the wheel rolls against it.
  const float direction = torque > 0 ? 1.0f : -1.0f;
  const float speed = rollingSpeed * direction;
  if (wheel.counterBrake > 0 && speed < -wheel.standstillSpeed) {
    out.brake += wheel.counterBrake * std::fabs(torque) / radius;
    return out;
  }
  const float top = torque > 0 ? wheel.topSpeed : wheel.reverseTopSpeed;
  out.drive = torque / radius * TorqueCurve(wheel, speed, top);
  return out;
}

float SteerTowards(const PhysicsWheel::Def& wheel, float current, float commanded, float speed,
                   float dt) {
  float target = commanded;
  if (wheel.halfLockSpeed > 0) {
    const float s = speed / wheel.halfLockSpeed;
    target /= 1 + s * s;
  }
  if (wheel.steerRate <= 0) return target;
  const bool outwards =
      current == 0 || (target * current > 0 && std::fabs(target) > std::fabs(current));
  if (outwards) return Approach(current, target, wheel.steerRate * dt);
  // Back towards the centre (stopping there when the target lies on the other side; the next
  // step turns out to it at the turning-in rate).
  const float rate = wheel.steerReturnRate > 0 ? wheel.steerReturnRate : wheel.steerRate;
  return Approach(current, target * current > 0 ? target : 0.0f, rate * dt);
}

}  // namespace pw
