/*
 * Moves on to scene 1 only when started in scene 0.
 */
#include "scenes/LoadStartScene.hpp"

#include "platform/world/World.hpp"

namespace purrwagon {

void LoadStartScene::OnStart() {
  if (World().ActiveSceneIndex() == kBootstrapScene) World().LoadScene(kTitleScene);
}

}  // namespace purrwagon
