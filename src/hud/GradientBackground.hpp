// GradientBackground: gives the camera it sits on a vertical two-colour background. At creation
// the camera is set to keep the colours drawn before it and stops seeing `gradientLayer`; a new
// camera, "Gradient Cam", drawn just before it, sees only that layer, where a screen-filling
// quad, "Gradient Plane", carries the gradient as vertex colours. No per-frame work.
#pragma once

#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace purrwagon {

class GradientBackground final : public pw::Component {
 public:
  pw::Color topColor = pw::Color::Blue();      // along the upper edge
  pw::Color bottomColor = pw::Color::White();  // along the lower edge
  int gradientLayer = 7;                       // clamped to 0 … 31 at creation
  std::string shader;  // of the quad's material; the scene gives one that shows vertex colours

  void OnCreate() override;
};

}  // namespace purrwagon
