// The information overlay: the rules for five seconds at the start of a game entered from the
// title screen, and below them one line with the controls of the player's device; while it is up
// the countdown and the spawners wait.
#pragma once

#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_Info final : public pw::Component, public HudCommon {
 public:
  static inline bool ShowInfo = false;  // false at launch
  static constexpr float kShowSeconds = 5.0f;

  pw::Rect GuiPosition2_2;  // half a row below row 2

  void OnStart() override { StartSequence(StartRoutine()); }
  void OnGui(pw::Gui& gui) override;

 private:
  pw::Sequence StartRoutine();
};

}  // namespace purrwagon
