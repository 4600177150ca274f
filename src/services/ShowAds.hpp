// The interstitial adverts at the end of a game, chosen by how many games this run has started.
// Sits on the object of GUI_Countdown, whose game-over sequence sends "ShowAd".
#pragma once

#include <array>

#include "game/Messages.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class ShowAds final : public pw::Component {
 public:
  // Games started in this run of the program (start hooks of ShowAds); never stored.
  static inline int loadCount = 0;

  // The placements after a game: the first always, each other one when loadCount is a multiple
  // of its divisor. Each is shown only if an advert is ready at that moment.
  struct Placement {
    const char* name;
    int divisor;
  };
  static constexpr std::array<Placement, 6> kPlacements = {{{"GameOverAndroid", 1},
                                                            {"GameOver3Android", 3},
                                                            {"GameOver5Android", 5},
                                                            {"GameOver6Android", 6},
                                                            {"GameOver10Android", 10},
                                                            {"GameOver12Android", 12}}};

  ShowAds() {
    Expose(message::kShowAd, [this] { ShowAd(); });
  }
  void OnStart() override { ++loadCount; }
  // Requests this game's interstitials, in table order, each after its own readiness question.
  void ShowAd();
};

}  // namespace purrwagon
