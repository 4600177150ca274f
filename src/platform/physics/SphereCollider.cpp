/*
 * Turns a radius into the Bullet sphere, volume and thickness that the caller of BuildShape
 * receives; SetRadius stores any value and signals Changed(), since the range is tested only when
 * the shape is built.
 */
#include "platform/physics/SphereCollider.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/world/World.hpp"

namespace pw {

SphereCollider::SphereCollider() : SphereCollider(Def{}) {}
SphereCollider::SphereCollider(const Def& def)
    : Collider(def.center, def.isTrigger), radius_(def.radius) {}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Changed();
}

bool SphereCollider::BuildShape(physics_detail::ShapeData& out) const {
  // Written as a negation so that NaN is refused as well as zero and negatives; `out` then stays
  // untouched.
  if (!(radius_ > 0)) {
    World().Log().Error("SphereCollider on " + Object().Name() + ": radius must be positive");
    return false;
  }
  out.shape = std::make_unique<btSphereShape>(radius_);
  out.volume = 4.18879f * radius_ * radius_ * radius_;
  out.thickness = radius_;
  return true;
}

}  // namespace pw
