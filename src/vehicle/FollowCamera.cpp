#include "vehicle/FollowCamera.hpp"

#include "platform/core/World.hpp"
#include "vehicle/Smoothing.hpp"

namespace purrwagon {

void FollowCamera::OnFrame() {
  pw::Vec3 goal = target->TransformPoint(kOffset);
  pw::Transform& t = GetTransform();
  t.SetPosition(SmoothDamp(t.Position(), goal, velocity, smoothTime, World().DeltaTime()));
}

}  // namespace purrwagon
