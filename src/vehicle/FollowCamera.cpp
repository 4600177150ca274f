#include "vehicle/FollowCamera.hpp"

#include "platform/world/World.hpp"
#include "vehicle/Smoothing.hpp"

namespace purrwagon {

void FollowCamera::OnFrame() {
  // Where the target is drawn in this frame (between its last two physics steps).
  pw::Vec3 goal = target->DrawnTransformPoint(kOffset);
  pw::Transform& t = GetTransform();
  t.SetPosition(SmoothDamp(t.Position(), goal, velocity, smoothTime, World().DeltaTime()));
}

}  // namespace purrwagon
