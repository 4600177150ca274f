#include "scenes/DontDestroy.hpp"

#include "platform/core/World.hpp"

namespace purrwagon {

void DontDestroy::OnCreate() {
  World().KeepAcrossLoads(Object());
}

}  // namespace purrwagon
