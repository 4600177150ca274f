#include "services/InitializeAdsScript.hpp"

#include "game/Config.hpp"
#include "platform/core/World.hpp"
#include "platform/services/AdsClient.hpp"

namespace purrwagon {

void InitializeAdsScript::OnStart() {
  gameId = GameConfig::kAdsGameId;
  if (auto* ads = World().Ads()) ads->Initialize(gameId, testMode);
}

}  // namespace purrwagon
