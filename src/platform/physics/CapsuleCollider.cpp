/*
 * Builds a Bullet capsule along the chosen axis from a radius and an end-to-end height, which the
 * setters store unchecked until the next build.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/world/World.hpp"

namespace pw {

CapsuleCollider::CapsuleCollider() : CapsuleCollider(Def{}) {}
CapsuleCollider::CapsuleCollider(const Def& def) : Collider(def.center, def.isTrigger), def_(def) {}

void CapsuleCollider::SetRadius(float radius) {
  def_.radius = radius;
  Changed();
}

void CapsuleCollider::SetHeight(float height) {
  def_.height = height;
  Changed();
}

bool CapsuleCollider::BuildShape(physics_detail::ShapeData& out) const {
  float r = def_.radius;
  if (!(r > 0)) {
    World().Log().Error("CapsuleCollider on " + Object().Name() + ": radius must be positive");
    return false;
  }
  // Bullet wants the length between the cap centres: radius 0.5 and height 2 leave 1. A height
  // below twice the radius is clamped to 0, which makes a sphere.
  float cylinder = std::max(0.0f, def_.height - 2 * r);
  switch (def_.axis) {
    case Axis::X:
      out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      break;
    case Axis::Y:
      out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    case Axis::Z:
      out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      break;
  }
  // Cylinder plus the two caps as one sphere, with πr² factored out: the default capsule gives
  // about 1.31.
  out.volume = 3.14159265f * r * r * (cylinder + 4.0f / 3.0f * r);
  out.thickness = r;
  return true;
}

}  // namespace pw
