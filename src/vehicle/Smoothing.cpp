/*
 * Holds no state of its own: one function moves a point along a spring whose speed the caller
 * keeps between calls, the other blends two headings in degrees.
 */
#include "vehicle/Smoothing.hpp"

#include <algorithm>
#include <cmath>

namespace purrwagon {

namespace {

// exp(-x) by its [1/1, 0/3] rational approximation: smooth and cheap, accurate to 0.1 % for the
// steps a frame takes.
float Decay(float x) {
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

pw::Vec3 SmoothDamp(pw::Vec3 current, pw::Vec3 target, pw::Vec3& velocity, float smoothTime,
                    float dt) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * dt);
  const pw::Vec3 change = current - target;
  const pw::Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * decay;
  pw::Vec3 out = target + (change + temp) * decay;
  // A positive product means out lies beyond target as seen from current, so it snaps there and
  // stops.
  if (pw::Dot(target - current, out - target) > 0) {
    out = target;
    velocity = {};
  }
  return out;
}

float LerpAngle(float fromDeg, float toDeg, float t) {
  // From 350 to 10 fmod gives -340, then 20, so t = 0.5 returns 360, not wrapped to 0.
  float diff = std::fmod(toDeg - fromDeg, 360.0f);
  if (diff < 0) diff += 360.0f;
  if (diff > 180.0f) diff -= 360.0f;
  return fromDeg + diff * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace purrwagon
