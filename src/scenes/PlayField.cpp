#include "platform/core/World.hpp"
#include "scenes/PlayScene.hpp"

namespace purrwagon {

void BuildPlayField(pw::World& world, PlaySceneRefs& refs) {
  BuildPlayCar(world, refs);
}

}  // namespace purrwagon
