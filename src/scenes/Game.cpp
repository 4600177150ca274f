#include "scenes/Game.hpp"

#include "platform/core/World.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

void RegisterGame(pw::World& world) {
  SetUpStyleSets(world);
  world.RegisterScene(kBootstrap, {"Bootstrap", BuildBootstrapScene});
  world.RegisterScene(kTitle, {"Start", BuildTitleScene});
  world.RegisterScene(kPlay, {"Level1", BuildPlayScene});
  RegisterTemplates(world);
  RegisterGameState(world);
  // The trace follows the car and counts the car and the balls.
  world.SetTraceSubject({"purrwagon_root", {"Player", "Goodball", "Badball"}});
}

}  // namespace purrwagon
