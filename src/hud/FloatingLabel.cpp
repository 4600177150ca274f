/*
 * Gives the floating labels their common life: Run places the rectangle and later destroys the
 * object, while Move shifts that same rectangle each frame and Draw shows it.
 */
#include "hud/FloatingLabel.hpp"

#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"

namespace purrwagon::floating_label {

// The sequence keeps these references across its wait, so the component and its rectangle must
// outlive it.
pw::Sequence Run(pw::Component& self, HudCommon& hud, pw::Rect& label) {
  pw::World& world = self.World();
  const int w = world.ScreenWidth(), h = world.ScreenHeight();
  hud.SetUpStyles(h);
  label = {0.0f, 2.5f * static_cast<float>(h / 7), static_cast<float>(w),
           static_cast<float>(h / 7)};
  co_await pw::Wait(kLifeSeconds);
  world.Destroy(self.Object());
}

void Move(const pw::Component& self, pw::Rect& label, const FloatingLabelLook& look) {
  const float dt = self.World().DeltaTime();
  const float h = static_cast<float>(self.World().ScreenHeight());
  // With H = 1080 a divisor of 3 flies 360 pixels a second and -3 the same backwards. The test
  // also keeps a zero divisor out of the division.
  if (look.divisorX != 0) label.x += dt * (h / look.divisorX);
  if (look.divisorY != 0) label.y += dt * (h / look.divisorY);
}

void Draw(pw::Gui& gui, HudCommon& hud, const pw::Rect& label, const FloatingLabelLook& look) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  hud.ComputeGrid(w, h);
  if (hud.ShowTestGUI) hud.DrawTestOverlay(gui, *hud.MyStyleRight);
  hud.MyStyleCenter->fontSize = HudText::LargeSize(h);
  pw::TextStyle& center = hud.MySkin->GetStyle("MyStyleCenter");
  OutlineGUI2::DrawOutline(gui, label, look.text, center, look.outline, look.fill,
                           HudText::LargeThickness(h));
}

}  // namespace purrwagon::floating_label
