// Starts the advertising client with the game's identifier, from its start hook.
#pragma once

#include <string>

#include "platform/core/Component.hpp"

namespace purrwagon {

class InitializeAdsScript final : public pw::Component {
 public:
  bool testMode = false;  // ask for test adverts (scene configuration)

  void OnStart() override;

 private:
  std::string gameId;
};

}  // namespace purrwagon
