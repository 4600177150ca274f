// CapsuleCollider: a cylinder with hemispherical caps along one of the object's axes.
#pragma once

#include "platform/physics/Collider.hpp"

namespace pw {

class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X, Y, Z };
  struct Def {
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included (at least 2·radius)
    Axis axis = Axis::Y;
    Vec3 center;
    bool isTrigger = false;
  };
  CapsuleCollider();
  explicit CapsuleCollider(const Def& def);

  float Radius() const { return def_.radius; }
  float Height() const { return def_.height; }
  Axis Direction() const { return def_.axis; }
  void SetRadius(float radius);
  void SetHeight(float height);

 private:
  bool BuildShape(physics_detail::ShapeData& out) const override;
  Def def_;
};

}  // namespace pw
