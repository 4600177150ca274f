// SphereCollider: a sphere around the object's origin plus the centre offset.
#pragma once

#include "platform/physics/Collider.hpp"

namespace pw {

class SphereCollider final : public Collider {
 public:
  struct Def {
    float radius = 0.5f;
    Vec3 center;
    bool isTrigger = false;
  };
  SphereCollider();
  explicit SphereCollider(const Def& def);

  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  bool BuildShape(physics_detail::ShapeData& out) const override;
  float radius_;
};

}  // namespace pw
