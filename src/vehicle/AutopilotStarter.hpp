// In the attract mode (--demo) the autopilot also starts games from the title screen: after a
// short look at the car it presses Return, as a player would.
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class AutopilotStarter final : public pw::Component {
 public:
  static constexpr float kTitleSeconds = 2.0f;
  void OnStart() override { StartSequence(PressStart()); }

 private:
  pw::Sequence PressStart();
};

}  // namespace purrwagon
