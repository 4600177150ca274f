// Light: the sun (a direction: its object's forward), the ambient light of the whole scene, or
// a point light that falls off to nothing at `range` (lamps). The renderer uses the first sun,
// the sum of the ambients, and for each surface up to four of the point lights that reach it,
// nearest to the camera first. Lighting is evaluated per vertex.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class Light final : public Component {
 public:
  enum class Kind { Sun, Ambient, Point };

  Kind kind = Kind::Sun;
  Color color = Color::White();
  float intensity = 1;
  float range = 12;  // point lights only
  bool enabled = true;

  static constexpr int kMaxPointLights = 4;
};

}  // namespace pw
