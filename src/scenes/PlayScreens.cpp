#include "gameplay/GUI_GameOver.hpp"
#include "hud/GUI_Pause.hpp"
#include "platform/world/World.hpp"
#include "scenes/PlayScene.hpp"
#include "services/RewardedVideoScript.hpp"
#include "services/ShowAds.hpp"

namespace purrwagon {

// The game-over screen with its rewarded video, the interstitials beside the countdown (whose
// game-over sequence sends "ShowAd" to its own object), and the pause screen.
void BuildPlayScreens(pw::World& world, PlaySceneRefs& refs) {
  pw::SceneObject& screen = world.CreateObject("GameOverScreen");
  auto& gameOver = screen.Add<GUI_GameOver>();
  gameOver.MySkin = &world.Skin("HUD");
  gameOver.ArrowTexture = "arrow";
  gameOver.LeaderboardTexture = "leaderboard";
  gameOver.WatchAdButtonTexture = "watchadbar";
  screen.Add<RewardedVideoScript>();

  refs.hud->Add<ShowAds>();

  auto& pause = world.CreateObject("PauseScreen").Add<GUI_Pause>();
  pause.MySkin = &world.Skin("HUD");
  pause.DimTexture = "ui_dim";
  pause.BarTexture = "menubar";
  pause.SelectedBarTexture = "menubar_selected";
  pause.PauseButtonTexture = "pause";
}

}  // namespace purrwagon
