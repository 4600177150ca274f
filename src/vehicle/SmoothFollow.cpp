/*
 * Trails the drawn target in the late frame, easing heading and height separately before turning
 * to face it; with no target the camera stays put.
 */
#include "vehicle/SmoothFollow.hpp"

#include <algorithm>

#include "platform/world/World.hpp"
#include "vehicle/Smoothing.hpp"

namespace purrwagon {

void SmoothFollow::OnLateFrame() {
  if (!target) return;
  const float dt = World().DeltaTime();
  pw::Transform& t = GetTransform();
  // The target as drawn in this frame (between its last two physics steps).
  const pw::Vec3 at = target->DrawnPosition();
  const float wantedHeading = target->DrawnRotation().EulerAngles().y;
  const float wantedHeight = at.y + height;
  float heading = LerpAngle(t.Rotation().EulerAngles().y, wantedHeading, rotationDamping * dt);
  float y = t.Position().y;
  y += (wantedHeight - y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
  // The offset is turned by yaw alone and stays level, so the flat distance is held exactly while
  // the eased height replaces y.
  pw::Vec3 p = at - pw::Quat::Euler(0, heading, 0) * pw::Vec3::Forward() * distance;
  p.y = y;
  t.SetPosition(p);
  t.LookAt(at, pw::Vec3::Up());
}

}  // namespace purrwagon
