// The "FurSelector" object with its eleven fur materials: kept across loads from the bootstrap
// scene, or made by the title scene when it is loaded on its own (tools, tests).
#pragma once

#include "cosmetics/FurSelectorScript.hpp"

namespace pw {
class World;
}

namespace purrwagon {

// Creates "FurSelector" with a FurSelectorScript whose materials wear the fur textures.
FurSelectorScript& BuildFurSelector(pw::World& world);

}  // namespace purrwagon
