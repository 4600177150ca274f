// What the five floating bonus and penalty labels share: placed one row high and screen-wide
// with its top half-way through the third row, flying for one second, then destroyed.
#pragma once

#include <string>

#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

struct FloatingLabelLook {
  const char* text;
  pw::Color outline;
  pw::Color fill;
  // Flight per axis: each frame moves dt × (H / divisor) pixels; the sign is the direction
  // (y grows downwards) and 0 means no flight on that axis.
  float divisorX;
  float divisorY;
};

namespace floating_label {
constexpr float kLifeSeconds = 1.0f;

// The start sequence: styles, the start rectangle, one second, then the object is destroyed.
pw::Sequence Run(pw::Component& self, HudCommon& hud, pw::Rect& label);
void Move(const pw::Component& self, pw::Rect& label, const FloatingLabelLook& look);
void Draw(pw::Gui& gui, HudCommon& hud, const pw::Rect& label, const FloatingLabelLook& look);
}  // namespace floating_label

}  // namespace purrwagon
