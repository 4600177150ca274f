// The points of the current game and the best score, and the score HUD.
#pragma once

#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_Score final : public pw::Component, public HudCommon {
 public:
  static inline int Score = 0;
  static inline int BestScore = 0;  // as read and raised at the last game over

  void OnStart() override;
  void OnGui(pw::Gui& gui) override;
};

}  // namespace purrwagon
