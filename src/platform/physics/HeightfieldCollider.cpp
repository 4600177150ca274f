#include "platform/physics/HeightfieldCollider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/core/SceneObject.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/detail/State.hpp"

namespace pw {

namespace {

// Telling the inner edges of a field from its outer ones takes tens of milliseconds for 20,000
// triangles, and a scene rebuilt for every game builds the same field again: the map of the last
// field is kept and handed to an identical one. Bullet only reads the map during collisions.
std::shared_ptr<const btTriangleInfoMap> InnerEdges(btHeightfieldTerrainShape& shape,
                                                    const HeightfieldCollider::Def& def) {
  struct Built {
    int columns = 0, rows = 0;
    float spacing = 0;
    std::vector<float> heights;
    std::shared_ptr<btTriangleInfoMap> map;
  };
  static std::mutex mutex;
  static Built last;
  std::lock_guard lock(mutex);
  if (!last.map || last.columns != def.columns || last.rows != def.rows ||
      last.spacing != def.spacing || last.heights != def.heights) {
    auto map = std::make_shared<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(&shape, map.get());
    last = {def.columns, def.rows, def.spacing, def.heights, std::move(map)};
  }
  shape.setTriangleInfoMap(last.map.get());
  return last.map;
}

}  // namespace

HeightfieldCollider::HeightfieldCollider(Def def)
    : Collider(def.center, def.isTrigger), def_(std::move(def)) {}

bool HeightfieldCollider::BuildShape(physics_detail::ShapeData& out) const {
  const int cols = def_.columns, rows = def_.rows;
  if (cols < 2 || rows < 2 || !(def_.spacing > 0) ||
      def_.heights.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows)) {
    World().Log().Error("HeightfieldCollider on " + Object().Name() +
                        ": needs at least 2x2 samples, rows*columns heights and a spacing > 0");
    return false;
  }
  out.heights = def_.heights;  // Bullet does not copy the heights
  auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  float minH = *lo, maxH = *hi;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(cols, rows, out.heights.data(), minH,
                                                           maxH, 1, false);
  shape->setLocalScaling(btVector3(def_.spacing, 1, def_.spacing));
  shape->buildAccelerator();
  out.edges = InnerEdges(*shape, def_);
  // Bullet centres the grid on its bounding box; ours starts at the object's origin.
  out.offset = physics_detail::Translation(btVector3(
      0.5f * def_.spacing * (cols - 1), 0.5f * (minH + maxH), 0.5f * def_.spacing * (rows - 1)));
  out.shape = std::move(shape);
  out.concave = true;
  return true;
}

}  // namespace pw
