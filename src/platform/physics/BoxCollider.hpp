// BoxCollider: an axis-aligned box in the object's frame.
#pragma once

#include "platform/physics/Collider.hpp"

namespace pw {

class BoxCollider final : public Collider {
 public:
  struct Def {
    Vec3 size{1, 1, 1};  // full edge lengths, metres
    Vec3 center;
    bool isTrigger = false;
  };
  BoxCollider();
  explicit BoxCollider(const Def& def);

  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

 private:
  bool BuildShape(physics_detail::ShapeData& out) const override;
  Vec3 size_;
};

}  // namespace pw
