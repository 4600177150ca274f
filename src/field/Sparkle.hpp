// Decoration: spins its object about the world's up axis and bobs it up and down (the special
// balls' glints).
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace purrwagon {

class Sparkle final : public pw::Component {
 public:
  float degreesPerSecond = 120;
  float bobHeight = 0.25f;  // metres either way
  float bobPerSecond = 0.8f;

  void OnStart() override;
  void OnFrame() override;

 private:
  pw::Vec3 rest_;
  pw::Quat restRotation_;
  float time_ = 0;
};

}  // namespace purrwagon
