#include "game/Config.hpp"
#include "hud/GUI_TitleScreenshot.hpp"
#include "platform/render/Camera.hpp"
#include "platform/world/World.hpp"
#include "scenes/ApplyPlayerSettings.hpp"
#include "scenes/DontDestroy.hpp"
#include "scenes/FurSelectorObject.hpp"
#include "scenes/LoadStartScene.hpp"
#include "scenes/Scenes.hpp"
#include "services/GooglePlayLogin.hpp"
#include "services/InitializeAdsScript.hpp"

namespace purrwagon {

namespace {
// The splash's clear colour: the top of the title's sky, where the name stands.
constexpr pw::Color kSplashColor{0.16f, 0.1f, 0.38f, 1};
}  // namespace

// The first scene, loaded once per launch: it signs the player in, starts the adverts, applies
// the player's settings, keeps the fur selector and the services for the whole run, and hands
// over to the title scene. Its one frame shows the game's name where the title will show it,
// while the title's first frame, the slowest of the run, is being prepared.
void BuildBootstrapScene(pw::World& world) {
  auto& camera = world.CreateObject("Splash Camera").Add<pw::Camera>();
  camera.backgroundColor = kSplashColor;
  world.CreateObject("Splash").Add<GUI_TitleScreenshot>().MySkin = &world.Skin("HUD");

  pw::SceneObject& services = world.CreateObject("GameServices");
  services.Add<DontDestroy>();
  services.Add<InitializeAdsScript>().testMode = GameConfig::kAdsTestMode;
  services.Add<GooglePlayLogin>();  // its results arrive after the hand-over
  services.Add<ApplyPlayerSettings>();

  BuildFurSelector(world).Object().Add<DontDestroy>();

  world.CreateObject("SceneLoader").Add<LoadStartScene>();
}

}  // namespace purrwagon
