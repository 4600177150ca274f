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

bool HeightfieldCollider::HeightAt(Vec3 world, float& height) const {
  const int cols = def_.columns, rows = def_.rows;
  if (cols < 2 || rows < 2 || !(def_.spacing > 0) ||
      def_.heights.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows))
    return false;
  const Transform& t = Object().GetTransform();
  const Vec3 local = t.InverseTransformPoint(world) - def_.center;
  const float u = local.x / def_.spacing, v = local.z / def_.spacing;
  if (!(u >= 0 && v >= 0 && u <= static_cast<float>(cols - 1) && v <= static_cast<float>(rows - 1)))
    return false;
  const int i = std::min(static_cast<int>(u), cols - 2),
            j = std::min(static_cast<int>(v), rows - 2);
  const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
  auto at = [&](int di, int dj) {
    return def_.heights[static_cast<size_t>(j + dj) * static_cast<size_t>(cols) +
                        static_cast<size_t>(i + di)];
  };
  // Bullet splits each cell along the diagonal from (i + 1, j) to (i, j + 1).
  const float y =
      fu + fv <= 1 ? at(0, 0) + (at(1, 0) - at(0, 0)) * fu + (at(0, 1) - at(0, 0)) * fv
                   : at(1, 1) + (at(0, 1) - at(1, 1)) * (1 - fu) + (at(1, 0) - at(1, 1)) * (1 - fv);
  const Vec3 surface{local.x, y, local.z};
  height = t.TransformPoint(surface + def_.center).y;
  return true;
}

}  // namespace pw
