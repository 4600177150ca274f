/*
 * Requests the video and, once its result comes back, logs it and sends the reward message only
 * for a finished one.
 */
#include "services/RewardedVideoScript.hpp"

#include "game/Messages.hpp"
#include "platform/world/World.hpp"
#include "services/RewardedResult.hpp"

namespace purrwagon {

void RewardedVideoScript::ShowRewardedVideo() {
  // Passed as a weak pointer, so the pending request does not keep alive_ in existence.
  RewardedResult::Show(World(), kPlacement, alive_,
                       [this](pw::AdResult result) { HandleShowResult(result); });
}

void RewardedVideoScript::HandleShowResult(pw::AdResult result) {
  if (RewardedResult::Log(World().Log(), result)) Object().Send(message::kRewardThePlayer);
}

}  // namespace purrwagon
