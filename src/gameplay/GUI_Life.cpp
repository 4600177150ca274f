/*
 * Refills the lives when the scene starts and draws them with the left style on each GUI pass.
 */
#include "gameplay/GUI_Life.hpp"

#include <string>

#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void GUI_Life::OnStart() {
  SetUpStyles(World().ScreenHeight());
  Lives = kStartLives;
  GameOver = false;
}

void GUI_Life::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  pw::TextStyle& left = MySkin->GetStyle("MyStyleLeft");
  left.fontSize = HudText::BaseSize(h);
  // Both lines begin with the same five spaces, so that the word and the number are indented
  // alike.
  OutlineGUI2::DrawOutline(gui, GuiPosition1_2, "     LIVES\n     " + std::to_string(Lives), left,
                           pw::Color::Black(), pw::Color::White(), HudText::BaseThickness(h));
}

}  // namespace purrwagon
