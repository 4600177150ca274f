#include "gameplay/GUI_GameOver.hpp"
#include "platform/core/World.hpp"
#include "scenes/PlayScene.hpp"
#include "services/RewardedVideoScript.hpp"
#include "services/ShowAds.hpp"

namespace purrwagon {

// The game-over screen with its rewarded video, and the interstitials beside the countdown
// (whose game-over sequence sends "ShowAd" to its own object).
void BuildPlayScreens(pw::World& world, PlaySceneRefs& refs) {
  pw::SceneObject& screen = world.CreateObject("GameOverScreen");
  auto& gameOver = screen.Add<GUI_GameOver>();
  gameOver.MySkin = &world.Skin("HUD");
  gameOver.ArrowTexture = "arrow";
  gameOver.LeaderboardTexture = "leaderboard";
  gameOver.WatchAdButtonTexture = "watchadbar";
  screen.Add<RewardedVideoScript>();

  refs.hud->Add<ShowAds>();
}

}  // namespace purrwagon
