/*
 * Both overloads hand over to DrawOutlined and differ only in the fill, the style's own colour or
 * a given one.
 */
#include "hud/OutlineGUI2.hpp"

#include "hud/OutlineGUI.hpp"

namespace purrwagon {

void OutlineGUI2::DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                              pw::TextStyle& style, pw::Color outColor, float Thickness) {
  // The fill is passed by value, so it keeps the old colour while DrawOutlined overwrites the
  // style's.
  DrawOutlined(gui, position, text, style, outColor, style.textColor, Thickness);
}

void OutlineGUI2::DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                              pw::TextStyle& style, pw::Color outColor, pw::Color inColor,
                              float Thickness) {
  DrawOutlined(gui, position, text, style, outColor, inColor, Thickness);
}

}  // namespace purrwagon
