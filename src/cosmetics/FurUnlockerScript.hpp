// Unlocks the selected fur with a rewarded video: "ShowRewardedVideo" (sent by the title screen
// to its own object, where this sits) shows "UnlockFurAndroid"; a video watched to the end
// stores the fur as unlocked and tells the fur selector. When no video can be shown (the show
// failed, or there is no advertising service) the last unlocked fur is selected instead and
// "VideoUnavailable" goes to this object, for the title screen to say so.
#pragma once

#include <memory>
#include <string>

#include "cosmetics/FurSelectorScript.hpp"
#include "game/Messages.hpp"
#include "platform/core/AdsClient.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class FurUnlockerScript final : public pw::Component {
 public:
  static constexpr const char* kPlacement = "UnlockFurAndroid";

  bool testMode = false;             // ask for test adverts (scene configuration)
  FurSelectorScript* FSS = nullptr;  // the selector on "FurSelector", found by the start hook

  FurUnlockerScript() {
    Expose(message::kShowRewardedVideo, [this] { ShowRewardedVideo(); });
  }
  // Initialises the advertising client (again on every visit) and finds the fur selector.
  void OnStart() override;

 private:
  void ShowRewardedVideo();
  void HandleShowResult(pw::AdResult result);
  void UnlockSelectedFur();
  void OfferLastUnlockedFur();

  std::string gameId;
  // The result arrives frames later; a title screen gone by then hears nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace purrwagon
