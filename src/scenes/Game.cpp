#include "scenes/Game.hpp"

#include "platform/world/World.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

void RegisterGame(pw::World& world) {
  SetUpStyleSets(world);
  world.RegisterScene(kBootstrap, {"Bootstrap", BuildBootstrapScene});
  world.RegisterScene(kTitle, {"Start", BuildTitleScene});
  world.RegisterScene(kPlay, {"Level1", BuildPlayScene});
  RegisterTemplates(world);
  RegisterGameState(world);
}

}  // namespace purrwagon
