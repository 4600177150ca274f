#include "hud/OutlineGUI.hpp"

namespace purrwagon {

void DrawOutlined(pw::Gui& gui, pw::Rect position, const std::string& text, pw::TextStyle& style,
                  pw::Color outColor, pw::Color fill, float t) {
  style.textColor = outColor;
  // Left, right, above, below, each offset from the position itself so that the fill lands on
  // exactly the position given (stepping one copy from the next would drift by rounding).
  const pw::Rect& p = position;
  gui.Label({p.x - t, p.y, p.width, p.height}, text, style);
  gui.Label({p.x + t, p.y, p.width, p.height}, text, style);
  gui.Label({p.x, p.y - t, p.width, p.height}, text, style);
  gui.Label({p.x, p.y + t, p.width, p.height}, text, style);
  style.textColor = fill;
  gui.Label(position, text, style);
}

void OutlineGUI::DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                             pw::TextStyle& style, pw::Color outColor) {
  DrawOutlined(gui, position, text, style, outColor, style.textColor, 1.0f);
}

void OutlineGUI::DrawOutline(pw::Gui& gui, pw::Rect position, const std::string& text,
                             pw::TextStyle& style, pw::Color outColor, pw::Color inColor) {
  DrawOutlined(gui, position, text, style, outColor, inColor, 1.0f);
}

}  // namespace purrwagon
