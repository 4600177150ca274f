// Internal to the physics layer: Bullet's world with continuous collision for our bodies.
// Bullet sweeps a body only when its shape is convex, and then a single sphere round the centre
// of mass; ours are all compounds, often with the centre of mass outside every part (a car's
// sits at road level). This world sweeps every convex part of a continuous body instead, an inset
// copy of the part from where the step starts to where it would end, against static geometry;
// where a part would meet a surface head-on, the body stops at that point for this step and the
// solver takes the contact in the next. So no part ever passes more than its inset into a wall,
// a mesh or the terrain, however fast it goes, and the contact always pushes it back out.
#pragma once

#include <utility>
#include <vector>

#include "platform/physics/detail/BulletMath.hpp"

namespace pw::physics_detail {

class SweptDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // The share of a part's smallest half size that its swept copy keeps clear of surfaces.
  static constexpr btScalar kInset = 0.4f;

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  // The fraction of the move from `from` to `to` the body can make before a part meets a
  // surface head-on (1: the whole move).
  btScalar FreeFraction(const btRigidBody& body, const btTransform& from, const btTransform& to);

  std::vector<std::pair<btRigidBody*, btTransform>> swept_;  // this step's starting poses
};

}  // namespace pw::physics_detail
