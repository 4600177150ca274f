// Draws only the game's title, in the title screen's place and look, for pictures of the title.
#pragma once

#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_TitleScreenshot final : public pw::Component, public HudCommon {
 public:
  pw::TextStyle* MyStyleCenterTst = nullptr;

  void OnStart() override;
  void OnGui(pw::Gui& gui) override;
};

}  // namespace purrwagon
