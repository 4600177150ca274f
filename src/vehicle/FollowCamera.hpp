// Glides the camera to a point 5 above and 10 behind its target every frame; never turns it.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class Transform;
}

namespace purrwagon {

class FollowCamera final : public pw::Component {
 public:
  static constexpr pw::Vec3 kOffset{0, 5, -10};  // in the target's own frame

  pw::Transform* target = nullptr;
  float smoothTime = 0.3f;  // seconds

  void OnFrame() override;

 private:
  pw::Vec3 velocity;  // of the smoothing, carried from frame to frame
};

}  // namespace purrwagon
