#include "content/TextureNames.hpp"
#include "gameplay/GUI_GameOver.hpp"
#include "hud/GUI_Pause.hpp"
#include "platform/gui/BuiltInTextureNames.hpp"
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
  gameOver.ArrowTexture = textures::kBack;
  gameOver.LeaderboardTexture = textures::kLeaderboard;
  gameOver.WatchAdButtonTexture = textures::kWatchAdBar;
  screen.Add<RewardedVideoScript>();

  refs.hud->Add<ShowAds>();

  auto& pause = world.CreateObject("PauseScreen").Add<GUI_Pause>();
  pause.MySkin = &world.Skin("HUD");
  pause.DimTexture = pw::textures::kDim;
  pause.BarTexture = textures::kMenuBar;
  pause.SelectedBarTexture = textures::kMenuBarSelected;
  pause.PauseButtonTexture = textures::kPause;
}

}  // namespace purrwagon
