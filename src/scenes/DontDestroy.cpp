/*
 * Marks its own object as kept, from the create hook.
 */
#include "scenes/DontDestroy.hpp"

#include "platform/world/World.hpp"

namespace purrwagon {

void DontDestroy::OnCreate() {
  World().KeepAcrossLoads(Object());
}

}  // namespace purrwagon
