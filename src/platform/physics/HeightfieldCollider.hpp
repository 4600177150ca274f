// HeightfieldCollider: terrain from a grid of heights. Sample (i, j) sits at
// (i·spacing, heights[j·columns + i], j·spacing) in the object's frame (plus the centre offset),
// so the grid starts at the object's origin and runs along +x (columns) and +z (rows).
// The map of its inner edges (which smooths contacts across triangle edges) is worked out on a
// worker thread from the moment it is made: it costs tens of milliseconds for a big field.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.hpp"

namespace pw {

class HeightfieldCollider final : public Collider {
 public:
  struct Def {
    int columns = 0;             // samples along x (at least 2)
    int rows = 0;                // samples along z (at least 2)
    std::vector<float> heights;  // rows·columns, row by row
    float spacing = 1.0f;        // metres between samples
    Vec3 center;
    bool isTrigger = false;
  };
  explicit HeightfieldCollider(Def def);

  int Columns() const { return def_.columns; }
  int Rows() const { return def_.rows; }
  float Spacing() const { return def_.spacing; }
  // The world height of the collider's surface straight above or below a world point (on the
  // triangles the physics uses); false outside the grid. For fields that are not tilted.
  bool HeightAt(Vec3 world, float& height) const;

 private:
  bool BuildShape(physics_detail::ShapeData& out) const override;
  Def def_;
  struct Edges;
  std::shared_ptr<Edges> edges_;
};

}  // namespace pw
