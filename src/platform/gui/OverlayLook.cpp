/*
 * Works out the overlays' rectangles from the pass's screen size and draws their backdrop and
 * panel through the Gui.
 */
#include "platform/gui/OverlayLook.hpp"

#include <algorithm>

#include "platform/gui/BuiltInTextureNames.hpp"

namespace pw::overlay {

namespace {
constexpr float kNarrowWidth = 0.96f;  // of the screen, when the panel would be wider
}  // namespace

Rect Screen(const Gui& gui) {
  return {0, 0, static_cast<float>(gui.ScreenWidth()), static_cast<float>(gui.ScreenHeight())};
}

void Backdrop(Gui& gui, bool opaque) {
  gui.DrawTexture(Screen(gui), opaque ? textures::kCover : textures::kDim);
}

Rect PanelRect(const Gui& gui, float heightFraction) {
  const Rect s = Screen(gui);
  float h = heightFraction * s.height, w = kPanelAspect * h;
  // The width limit keeps the aspect by lowering the height too: on a 1000 × 1000 screen at
  // fraction 0.8, 1120 × 800 becomes 960 wide and about 686 high.
  if (w > kNarrowWidth * s.width) {
    w = kNarrowWidth * s.width;
    h = w / kPanelAspect;
  }
  return {(s.width - w) * 0.5f, (s.height - h) * 0.5f, w, h};
}

void Panel(Gui& gui, Rect panel) {
  gui.DrawTexture(panel, textures::kOverlayPanel);
}

Rect Within(Rect panel, float x, float y, float width, float height) {
  return {panel.x + x * panel.width, panel.y + y * panel.height, width * panel.width,
          height * panel.height};
}

TextStyle Text(float size, TextAlign align, Color color) {
  TextStyle s;
  // The cast drops the fraction, and a font size of 0 would select the renderer's default, hence
  // the minimum.
  s.fontSize = std::max(1, static_cast<int>(size));
  s.align = align;
  s.textColor = color;
  return s;
}

}  // namespace pw::overlay
