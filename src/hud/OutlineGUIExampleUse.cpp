#include "hud/OutlineGUIExampleUse.hpp"

#include "hud/OutlineGUI.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

// Drawn outside a GUI pass, so the label lands in a list that the next pass starts afresh:
// the example shows the call, not a lasting label.
void OutlineGUIExampleUse::OnStart() {
  const int h = World().ScreenHeight();
  OutlineGUI::DrawOutline(World().GuiState(), {5.0f, static_cast<float>(h - 103), 50.0f, 25.0f},
                          "Laser", skin->GetStyle("medium"), pw::Color::Black(),
                          pw::Color::White());
}

}  // namespace purrwagon
