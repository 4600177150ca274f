/*
 * Asks the world for Screenshot.png at kScale when the component starts.
 */
#include "scenes/TakeScreenshot.hpp"

#include "platform/world/World.hpp"

namespace purrwagon {

void TakeScreenshot::OnStart() {
  World().RequestScreenshot("Screenshot.png", kScale);
}

}  // namespace purrwagon
