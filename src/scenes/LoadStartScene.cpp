#include "scenes/LoadStartScene.hpp"

#include "platform/core/World.hpp"

namespace purrwagon {

void LoadStartScene::OnStart() {
  if (World().ActiveSceneIndex() == kBootstrapScene) World().LoadScene(kTitleScene);
}

}  // namespace purrwagon
