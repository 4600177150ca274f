#include "platform/core/World.hpp"
#include "scenes/LoadStartScene.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

// The first scene: it only hands over to the title scene (and holds what outlives every load).
void BuildBootstrapScene(pw::World& world) {
  world.CreateObject("SceneLoader").Add<LoadStartScene>();
}

}  // namespace purrwagon
