/*
 * Hands the component's world to PlayerSettings::Apply when its start hook runs.
 */
#include "scenes/ApplyPlayerSettings.hpp"

#include "hud/PlayerSettings.hpp"

namespace purrwagon {

void ApplyPlayerSettings::OnStart() {
  PlayerSettings::Apply(World());
}

}  // namespace purrwagon
