// The rewarded video of the game-over screen: "ShowRewardedVideo" shows it; a video watched to
// the end answers with "RewardThePlayer" to this object (where GUI_GameOver sits).
#pragma once

#include <memory>

#include "game/Messages.hpp"
#include "platform/core/AdsClient.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class RewardedVideoScript final : public pw::Component {
 public:
  static constexpr const char* kPlacement = "rewardedVideoAndroid";

  RewardedVideoScript() {
    Expose(message::kShowRewardedVideo, [this] { ShowRewardedVideo(); });
  }

 private:
  void ShowRewardedVideo();
  void HandleShowResult(pw::AdResult result);

  // The result arrives frames later; a screen gone by then hears nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace purrwagon
