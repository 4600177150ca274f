#include "cosmetics/FurUnlockerScript.hpp"

#include "cosmetics/FurTable.hpp"
#include "game/Config.hpp"
#include "game/Messages.hpp"
#include "game/ObjectNames.hpp"
#include "game/PrefKeys.hpp"
#include "platform/world/World.hpp"
#include "services/RewardedResult.hpp"

namespace purrwagon {

void FurUnlockerScript::OnStart() {
  gameId = GameConfig::kAdsGameId;
  if (auto* ads = World().Ads()) ads->Initialize(gameId, testMode);
  if (auto* selector = World().Find(objectname::kFurSelector))
    FSS = selector->Get<FurSelectorScript>();
}

void FurUnlockerScript::ShowRewardedVideo() {
  RewardedResult::Show(World(), kPlacement, alive_,
                       [this](pw::AdResult result) { HandleShowResult(result); });
}

void FurUnlockerScript::HandleShowResult(pw::AdResult result) {
  if (RewardedResult::Log(World().Log(), result)) UnlockSelectedFur();
  // A skipped video was the player's choice; a failed one must not leave them on a fur they
  // cannot play with.
  if (result == pw::AdResult::Failed) OfferLastUnlockedFur();
}

// The fur selected when the video ends is the one unlocked.
void FurUnlockerScript::UnlockSelectedFur() {
  World().Prefs().SetInt(prefkey::FurUnlocked(FSS->SelectedFur), 1);
  FSS->SelectedFurUnlocked = true;
}

void FurUnlockerScript::OfferLastUnlockedFur() {
  if (FSS) FSS->SelectLastUnlockedFur();
  Object().Send(message::kVideoUnavailable);
}

}  // namespace purrwagon
