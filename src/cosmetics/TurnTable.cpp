/*
 * Each frame adds speed times elapsed time to a kept angle, wraps it at 360 and replaces the
 * object's local rotation.
 */
#include "cosmetics/TurnTable.hpp"

#include "platform/core/Math.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void TurnTable::OnFrame() {
  angle_ += degreesPerSecond * World().DeltaTime();
  if (angle_ >= 360.0f) angle_ -= 360.0f;
  GetTransform().SetLocalRotation(pw::Quat::AngleAxis(angle_, pw::Vec3::Up()));
}

}  // namespace purrwagon
