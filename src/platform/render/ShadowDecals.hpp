// Blob shadows as decals: the ground's own triangles under a caster's footprint, cut to that
// footprint, drawn after the opaque pass as a small blended mesh. A surface pays for a shadow
// only where one lies, instead of every lit pixel looking one up. No GL here: the geometry is
// made on the CPU and tested headless.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Matrix.hpp"
#include "platform/render/Mesh.hpp"

namespace pw {

// Where a caster's shadow falls, seen from straight above.
struct ShadowCaster {
  Vec3 centre;          // of the footprint (x and z; y unused)
  Vec2 across{1, 0};    // unit x-z direction of the footprint's width
  Vec2 halfSize{1, 1};  // half the width (along `across`) and half the length
  float bottom = 0;     // world height of the caster's lowest point
  float strength = 1;   // darkness of the footprint's middle, 0 … 1
  float roundness = 2;  // exponent of the footprint's outline: 2 round, larger squarer
};

// One vertex of a decal: a point on the ground, its place in the footprint (-1 … 1 across and
// along), and how the shadow shades it.
struct DecalVertex {
  float pos[3];
  float uv[2];
  float strength, roundness;
  float above;  // height above the caster's lowest point (surfaces above it stay lit)
};

// Ground under a shadow that stays lit above this height over the caster's lowest point (a
// ball resting on a slope does not shade the slope uphill of it).
constexpr float kShadowHeadroom = 0.6f;
// Ground further below a caster than this gets no shadow.
constexpr float kShadowReach = 40.0f;

// The triangles of one receiving mesh in world space, in a grid over x and z for quick look-ups.
class GroundTriangles {
 public:
  GroundTriangles(const Mesh& mesh, const Mat4& model);
  // Appends the caster's decal: the triangles under its footprint, within reach below it,
  // facing up or down rather than sideways, clipped to the footprint (three vertices a triangle).
  void AppendDecal(const ShadowCaster& caster, std::vector<DecalVertex>& out) const;
  const Bounds& WorldBounds() const { return bounds_; }
  size_t TriangleCount() const { return corners_.size() / 3; }

 private:
  int CellX(float x) const;
  int CellZ(float z) const;
  std::vector<Vec3> corners_;  // three per triangle
  std::vector<std::vector<uint32_t>> cells_;
  Bounds bounds_{};
  int cellsX_ = 1, cellsZ_ = 1;
  float cellSize_ = 1;
  mutable std::vector<uint32_t> seen_;  // per triangle: the query that last visited it
  mutable uint32_t query_ = 0;
};

}  // namespace pw
