#include "platform/input/ButtonCanvas.hpp"

#include <algorithm>

#include "platform/core/World.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/input/Input.hpp"

namespace pw {

void ButtonCanvas::Touch(int id, int phase, float x, float y, int w, int h) {
  auto p = static_cast<TouchPhase>(phase);
  for (auto& b : buttons_) {
    Rect r = ScreenRect(b, w, h);
    auto it = std::find(b.pressedBy.begin(), b.pressedBy.end(), id);
    bool pressed = it != b.pressedBy.end();
    if (p == TouchPhase::Began && r.Contains(x, y) && !pressed) {
      b.pressedBy.push_back(id);
      if (b.onPointerDown) b.onPointerDown();
    } else if (p == TouchPhase::Ended && pressed) {
      b.pressedBy.erase(it);
      if (b.onPointerUp) b.onPointerUp();
      if (r.Contains(x, y) && b.onClick) b.onClick();
    }
  }
}

void ButtonCanvas::OnGui(Gui& gui) {
  const int w = World().ScreenWidth(), h = World().ScreenHeight();
  const Color tint = gui.color;
  for (const auto& b : buttons_) {
    if (b.icon.empty()) continue;
    gui.color = {tint.r, tint.g, tint.b, tint.a * (b.pressedBy.empty() ? 0.7f : 1.0f)};
    gui.DrawTexture(ScreenRect(b, w, h), b.icon);
  }
  gui.color = tint;
}

// A hidden canvas lets go of its buttons, so no button stays held while it cannot be seen.
void ButtonCanvas::OnDisable() {
  for (auto& b : buttons_) b.pressedBy.clear();
}

}  // namespace pw
