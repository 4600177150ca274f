#include "services/RewardedVideoScript.hpp"

#include "platform/core/World.hpp"
#include "services/RewardedResult.hpp"

namespace purrwagon {

void RewardedVideoScript::ShowRewardedVideo() {
  pw::AdsClient* ads = World().Ads();
  if (!ads) return HandleShowResult(pw::AdResult::Failed);
  // Readiness is not asked: whatever the client says comes back as the result.
  ads->Show(kPlacement, [this, alive = std::weak_ptr<char>(alive_)](pw::AdResult result) {
    if (!alive.expired()) HandleShowResult(result);
  });
}

void RewardedVideoScript::HandleShowResult(pw::AdResult result) {
  if (RewardedResult::Log(World().Log(), result)) Object().Send("RewardThePlayer");
}

}  // namespace purrwagon
