#include "platform/core/World.hpp"
#include "scenes/PlayScene.hpp"

namespace purrwagon {

void BuildPlayScreens(pw::World& /*world*/, PlaySceneRefs& /*refs*/) {}

}  // namespace purrwagon
