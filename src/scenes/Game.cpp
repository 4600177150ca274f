#include "scenes/Game.hpp"

#include "game/ObjectNames.hpp"
#include "game/Tags.hpp"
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
  // The trace follows the car and counts the car and the balls.
  world.SetTraceSubject({objectname::kCar, {tag::kPlayer, tag::kGoodball, tag::kBadball}});
}

}  // namespace purrwagon
