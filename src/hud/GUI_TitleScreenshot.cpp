/*
 * Looks the styles up once at start and recomputes the grid in each GUI pass before the title is
 * drawn into its second row.
 */
#include "hud/GUI_TitleScreenshot.hpp"

#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void GUI_TitleScreenshot::OnStart() {
  SetUpStyles(World().ScreenHeight());
  MyStyleCenterTst = &MySkin->GetStyle("MyStyleCenterTst");
}

void GUI_TitleScreenshot::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  // H / 7.5 just fits the row of H div 7: 144 in 154 at a height of 1080.
  center.fontSize = HudText::LargeSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition2, "PURRWAGON", center, pw::Color::Red(),
                           pw::Color::Yellow(), HudText::LargeThickness(h));
}

}  // namespace purrwagon
