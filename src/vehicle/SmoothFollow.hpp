// Trails the target at a fixed distance behind it, easing its heading and its height, and looks
// at it.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {
class Transform;
}

namespace purrwagon {

class SmoothFollow final : public pw::Component {
 public:
  pw::Transform* target = nullptr;  // nothing happens while unset
  float distance = 10;              // horizontal, behind the target
  float height = 5;                 // above the target
  float heightDamping = 2;          // per second
  float rotationDamping = 3;        // per second

  void OnLateFrame() override;
};

}  // namespace purrwagon
