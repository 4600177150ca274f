#include "hud/GUI_TitleScreenshot.hpp"
#include "hud/VersionNumberScript.hpp"
#include "platform/core/World.hpp"
#include "scenes/GameConfig.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

void BuildTitleScene(pw::World& world) {
  pw::SceneObject& title = world.CreateObject("TitleScreen");
  auto& version = title.Add<VersionNumberScript>();
  version.VersionNumber = GameConfig::kVersionNumber;
  version.BuildNumber = GameConfig::kBuildNumber;
  title.Add<GUI_TitleScreenshot>().MySkin = &world.Skin("HUD");
}

}  // namespace purrwagon
