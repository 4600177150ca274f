// Outlined labels with an outline of a given thickness in pixels.
#pragma once

#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/Gui.hpp"

namespace purrwagon {

class OutlineGUI2 final : public pw::Component {
 public:
  // Fill in the style's own colour; the style's colour is restored afterwards.
  static void DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                          pw::TextStyle& style, pw::Color outColor, float Thickness);
  // Fill in inColor; the style keeps inColor afterwards.
  static void DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                          pw::TextStyle& style, pw::Color outColor, pw::Color inColor,
                          float Thickness);
};

}  // namespace purrwagon
