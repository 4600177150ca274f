// Applies the player's stored settings (volumes, fullscreen) once per launch, from the bootstrap
// scene's start hook.
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class ApplyPlayerSettings final : public pw::Component {
 public:
  void OnStart() override;
};

}  // namespace purrwagon
