// The rescue's sparkle: the object's children (glints set round it in a ring) fly out from where
// the car lands, rise and shrink away, spinning; then the object is gone.
#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace purrwagon {

class RescueBurst final : public pw::Component {
 public:
  float seconds = 0.8f;
  float fromRadius = 0.5f, toRadius = 3;  // m from the object, out along each glint's bearing
  float rise = 1.5f;                      // m over the burst
  float degreesPerSecond = 540;           // each glint's spin

  void OnStart() override;
  void OnFrame() override;

 private:
  float age_ = 0;
  std::vector<pw::Vec3> bearings_;  // flat, one a child
  std::vector<float> heights_;
};

}  // namespace purrwagon
