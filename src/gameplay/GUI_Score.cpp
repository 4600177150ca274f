/*
 * Clears the points at scene start and draws them in one of two layouts, chosen by the countdown's
 * game-over flag: a right-hand label during play, then centred score and best lines.
 */
#include "gameplay/GUI_Score.hpp"

#include <string>

#include "gameplay/GUI_Countdown.hpp"
#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void GUI_Score::OnStart() {
  SetUpStyles(World().ScreenHeight());
  // BestScore keeps its old value here; the game-over sequence reloads it before this screen shows
  // it.
  Score = 0;
}

void GUI_Score::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleRight);
  const pw::Color red = pw::Color::Red(), yellow = pw::Color::Yellow();
  if (!GUI_Countdown::ShowGameOverGUI) {
    pw::TextStyle& right = MySkin->GetStyle("MyStyleRight");
    right.fontSize = HudText::BaseSize(h);
    // Each line ends in three spaces, which hold the text off the right edge.
    OutlineGUI2::DrawOutline(gui, GuiPosition1_2, "SCORE   \n" + std::to_string(Score) + "   ",
                             right, red, yellow, HudText::BaseThickness(h));
    return;
  }
  // The game-over lines: base size with the large outline.
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::BaseSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition1_2, std::to_string(Score), center, red, yellow,
                           HudText::LargeThickness(h));
  OutlineGUI2::DrawOutline(gui, GuiPosition2, "BEST " + std::to_string(BestScore), center, red,
                           yellow, HudText::LargeThickness(h));
}

}  // namespace purrwagon
