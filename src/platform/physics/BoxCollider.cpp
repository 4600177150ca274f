/*
 * Turns a box's edge lengths into a Bullet shape; a bad size is accepted by the setter and
 * reported only when the shape is built.
 */
#include "platform/physics/BoxCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/world/World.hpp"

namespace pw {

BoxCollider::BoxCollider() : BoxCollider(Def{}) {}
BoxCollider::BoxCollider(const Def& def) : Collider(def.center, def.isTrigger), size_(def.size) {}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  Changed();
}

bool BoxCollider::BuildShape(physics_detail::ShapeData& out) const {
  Vec3 h = size_ * 0.5f;
  // Written as a negated test so that NaN is refused along with zero and negative sizes.
  if (!(h.x > 0 && h.y > 0 && h.z > 0)) {
    World().Log().Error("BoxCollider on " + Object().Name() + ": size must be positive");
    return false;
  }
  // Bullet keeps the margin inside the extents, so the box is exactly this size.
  out.shape = std::make_unique<btBoxShape>(physics_detail::ToBt(h));
  out.volume = size_.x * size_.y * size_.z;
  // Thickness is the smallest half extent: size {2, 1, 4} gives 0.5, with a volume of 8.
  out.thickness = std::min({h.x, h.y, h.z});
  return true;
}

}  // namespace pw
