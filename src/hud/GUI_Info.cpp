/*
 * Shows the rules and the controls while ShowInfo is set, and clears that flag once its time is
 * up. The flag is static and the countdown reads it too, so clearing it does more than hide the
 * text.
 */
#include "hud/GUI_Info.hpp"

#include "hud/InputPrompts.hpp"
#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

pw::Sequence GUI_Info::StartRoutine() {
  SetUpStyles(World().ScreenHeight());
  co_await pw::Wait(kShowSeconds);
  ShowInfo = false;
}

void GUI_Info::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  // With H = 1080 a row is 154 pixels, so this one starts at 231.
  GuiPosition2_2 = Row(w, h, static_cast<float>(h / 7) * 1.5f);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleRight);
  if (!ShowInfo) return;
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::BaseSize(h);
  const float t = HudText::BaseThickness(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition3, "HURRY UP!\nCATCH YELLOW BALLS!", center,
                           pw::Color::Red(), pw::Color::Yellow(), t);
  // Drawn into the same rectangle as the text before; the newlines push it below those lines, so
  // it can have the colours swapped.
  OutlineGUI2::DrawOutline(gui, GuiPosition3, "\n\n\nAVOID RED BALLS!", center, pw::Color::Yellow(),
                           pw::Color::Red(), t);
  // The controls, small, in row 6: clear of the rules above and the driving buttons below.
  center.fontSize = HudText::TinySize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition6, InputPrompts::Controls(World().Input().LastDevice()),
                           center, pw::Color::Black(), pw::Color::White(),
                           HudText::TinyThickness(h));
}

}  // namespace purrwagon
