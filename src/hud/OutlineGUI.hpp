// Outlined labels with a one-pixel outline: the text four times offset in the outline colour
// (left, right, above, below), then once on top.
#pragma once

#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/Gui.hpp"

namespace purrwagon {

class OutlineGUI final : public pw::Component {
 public:
  // Fill in the style's own colour; the style's colour is restored afterwards.
  static void DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                          pw::TextStyle& style, pw::Color outColor);
  // Fill in inColor; the style keeps inColor afterwards.
  static void DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                          pw::TextStyle& style, pw::Color outColor, pw::Color inColor);
};

// The outline copies at x − t, x + t, y − t and y + t (in that order), then the fill at the
// position itself; the style's text colour is left at `fill`.
void DrawOutlined(pw::Gui& gui, pw::Rect position, const std::string& text, pw::TextStyle& style,
                  pw::Color outColor, pw::Color fill, float thickness);

}  // namespace purrwagon
