#include "platform/core/World.hpp"
#include "scenes/DontDestroy.hpp"
#include "scenes/FurSelectorObject.hpp"
#include "scenes/GameConfig.hpp"
#include "scenes/LoadStartScene.hpp"
#include "scenes/Scenes.hpp"
#include "services/GooglePlayLogin.hpp"
#include "services/InitializeAdsScript.hpp"

namespace purrwagon {

// The first scene, loaded once per launch: it signs the player in, starts the adverts, keeps the
// fur selector and the services for the whole run, and hands over to the title scene.
void BuildBootstrapScene(pw::World& world) {
  pw::SceneObject& services = world.CreateObject("GameServices");
  services.Add<DontDestroy>();
  services.Add<InitializeAdsScript>().testMode = GameConfig::kAdsTestMode;
  services.Add<GooglePlayLogin>();  // its results arrive after the hand-over

  BuildFurSelector(world).Object().Add<DontDestroy>();

  world.CreateObject("SceneLoader").Add<LoadStartScene>();
}

}  // namespace purrwagon
