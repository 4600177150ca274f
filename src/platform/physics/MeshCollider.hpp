// MeshCollider: a triangle mesh for static geometry (ground pieces, ramps, the loop). Bodies
// touch the side the triangles face (counter-clockwise seen from that side); set flipWinding
// for a mesh whose triangles face away from where bodies run, e.g. a loop wound outwards.
// On a RigidBody it should be kinematic: dynamic triangle meshes only meet convex shapes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.hpp"

namespace pw {

class MeshCollider final : public Collider {
 public:
  struct Def {
    std::vector<Vec3> vertices;     // in the object's frame
    std::vector<uint32_t> indices;  // three per triangle
    bool flipWinding = false;
    Vec3 center;
    bool isTrigger = false;
  };
  explicit MeshCollider(Def def);

  size_t TriangleCount() const { return def_.indices.size() / 3; }

 private:
  bool BuildShape(physics_detail::ShapeData& out) const override;
  Def def_;
};

}  // namespace pw
