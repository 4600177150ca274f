#include "services/InitializeAdsScript.hpp"

#include "platform/core/AdsClient.hpp"
#include "platform/world/World.hpp"
#include "scenes/GameConfig.hpp"

namespace purrwagon {

void InitializeAdsScript::OnStart() {
  gameId = GameConfig::kAdsGameId;
  if (auto* ads = World().Ads()) ads->Initialize(gameId, testMode);
}

}  // namespace purrwagon
