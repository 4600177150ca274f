/*
 * Turns the frame's touches into button presses, releases and clicks. Route converts each touch to
 * GUI pixels and offers it to every live canvas; Touch then compares it with each button's
 * rectangle and tracks the pressing ids in pressedBy, which OnGui reads to show a held button.
 */
#include "platform/input/ButtonCanvas.hpp"

#include <algorithm>

#include "platform/gui/Gui.hpp"
#include "platform/input/Input.hpp"

namespace pw {

void ButtonCanvas::Touch(int id, int phase, float x, float y, int w, int h) {
  auto p = static_cast<TouchPhase>(phase);
  // Handlers run inside this loop, so they must not add or remove buttons of this canvas.
  for (auto& b : buttons_) {
    Rect r = ScreenRect(b, w, h);
    auto it = std::find(b.pressedBy.begin(), b.pressedBy.end(), id);
    bool pressed = it != b.pressedBy.end();
    if (p == TouchPhase::Began && r.Contains(x, y) && !pressed) {
      b.pressedBy.push_back(id);
      if (b.onPointerDown) b.onPointerDown();
    } else if (p == TouchPhase::Ended && pressed) {
      // The id goes before the handlers run, so they already see this finger as lifted.
      b.pressedBy.erase(it);
      // A finger that slid off still ends its press here; only the click needs the lift to be
      // inside.
      if (b.onPointerUp) b.onPointerUp();
      if (r.Contains(x, y) && b.onClick) b.onClick();
    }
  }
}

bool ButtonCanvas::AnyTouchChange(const Input& input) {
  const auto& touches = input.Touches();
  return std::any_of(touches.begin(), touches.end(), [](const pw::Touch& t) {
    return t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended;
  });
}

void ButtonCanvas::Route(const Input& input, const std::vector<ButtonCanvas*>& canvases,
                         bool releasesOnly, int w, int h) {
  for (const pw::Touch& t : input.Touches()) {
    if (t.phase != TouchPhase::Ended && (releasesOnly || t.phase != TouchPhase::Began)) continue;
    // Touch positions count up from the bottom edge: with h = 1080, y = 1000 becomes 80 from the
    // top.
    float guiY = static_cast<float>(h) - t.position.y;
    for (auto* c : canvases)
      if (c->IsLive()) c->Touch(t.id, static_cast<int>(t.phase), t.position.x, guiY, w, h);
  }
}

void ButtonCanvas::OnGui(Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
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
  // No handler is called, and the finger's later lift finds no id here, so it causes neither a
  // release nor a click.
  for (auto& b : buttons_) b.pressedBy.clear();
}

}  // namespace pw
