// Collider: the shape of an object for physics. A collider on an object with a RigidBody, or on
// one of its children, is part of that body; without a RigidBody up the parent chain it is
// static. A trigger collider reports overlaps (OnTriggerEnter/OnTriggerExit) and pushes nothing.
// Sizes are in metres: the Transform's scale does not scale colliders. A collider finds its body
// when it is created, enabled or changed (re-parenting an object does not move its colliders to
// another body: deactivate and reactivate it).
#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class RigidBody;

namespace physics_detail {
struct ColliderState;
struct ShapeData;
struct WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's axes.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  // The body this collider belongs to (on its object or up its parents), or null when static.
  RigidBody* AttachedBody() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider(Vec3 center, bool trigger);
  // The shape changed: it is rebuilt before the next step.
  void Changed();

 private:
  friend struct physics_detail::WorldImpl;
  // Fills `out` with the Bullet shape; false (with a log line) when the settings make no shape.
  virtual bool BuildShape(physics_detail::ShapeData& out) const = 0;
  physics_detail::ColliderState& State() const;  // created on first use

  Vec3 center_;
  bool isTrigger_;
  mutable std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace pw
