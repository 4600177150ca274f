#include "vehicle/SmoothFollow.hpp"

#include <algorithm>

#include "platform/core/World.hpp"
#include "vehicle/Smoothing.hpp"

namespace purrwagon {

void SmoothFollow::OnLateFrame() {
  if (!target) return;
  const float dt = World().DeltaTime();
  pw::Transform& t = GetTransform();
  const float wantedHeading = target->Rotation().EulerAngles().y;
  const float wantedHeight = target->Position().y + height;
  float heading = LerpAngle(t.Rotation().EulerAngles().y, wantedHeading, rotationDamping * dt);
  float y = t.Position().y;
  y += (wantedHeight - y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
  pw::Vec3 p = target->Position() - pw::Quat::Euler(0, heading, 0) * pw::Vec3::Forward() * distance;
  p.y = y;
  t.SetPosition(p);
  t.LookAt(target->Position(), pw::Vec3::Up());
}

}  // namespace purrwagon
