/*
 * Without an ads client the start hook only stores the identifier; otherwise testMode goes along
 * unchanged.
 */
#include "services/InitializeAdsScript.hpp"

#include "game/Config.hpp"
#include "platform/core/AdsClient.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void InitializeAdsScript::OnStart() {
  gameId = GameConfig::kAdsGameId;
  if (auto* ads = World().Ads()) ads->Initialize(gameId, testMode);
}

}  // namespace purrwagon
