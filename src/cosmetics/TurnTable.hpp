// Turns its object slowly about the vertical axis (the car shown on the title screen).
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class TurnTable final : public pw::Component {
 public:
  float degreesPerSecond = 20.0f;  // scene configuration

  void OnFrame() override;

 private:
  float angle_ = 0;  // degrees turned so far (a fresh rotation each frame, so nothing drifts)
};

}  // namespace purrwagon
