/*
 * Copies a wheel's simulated pose onto its visible model, so that the model follows the physics.
 */
#include "vehicle/ApplyLocalPositionToVisuals.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/physics/PhysicsWheel.hpp"

namespace purrwagon {

void ApplyLocalPositionToVisuals(pw::PhysicsWheel& collider) {
  const auto& children = collider.Object().Children();
  if (children.empty()) return;
  pw::Transform& visual = children[0]->GetTransform();
  pw::Vec3 position;
  pw::Quat rotation;
  // Both values are in world space, so the model's own local offset is overwritten.
  collider.GetWorldPose(position, rotation);
  visual.SetPosition(position);
  visual.SetRotation(rotation);
}

}  // namespace purrwagon
