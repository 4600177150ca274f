#include "platform/physics/HeightfieldCollider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

#include "platform/core/SceneObject.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/detail/State.hpp"

namespace pw {

namespace {

bool Valid(const HeightfieldCollider::Def& d) {
  return d.columns >= 2 && d.rows >= 2 && d.spacing > 0 &&
         d.heights.size() == static_cast<size_t>(d.columns) * static_cast<size_t>(d.rows);
}

// The shape Bullet gets for a field; `heights` must outlive it.
std::unique_ptr<btHeightfieldTerrainShape> FieldShape(const HeightfieldCollider::Def& def,
                                                      std::vector<float>& heights) {
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  auto shape = std::make_unique<btHeightfieldTerrainShape>(def.columns, def.rows, heights.data(),
                                                           *lo, *hi, 1, false);
  shape->setLocalScaling(btVector3(def.spacing, 1, def.spacing));
  return shape;
}

}  // namespace

// Telling the inner edges of a field from its outer ones takes tens of milliseconds for 20,000
// triangles, and a scene rebuilt for every game builds the same field again: the map of the last
// field is kept and handed to an identical one. Bullet only reads the map during collisions.
struct HeightfieldCollider::Edges {
  using Map = std::shared_ptr<const btTriangleInfoMap>;
  std::shared_future<Map> map;

  static std::shared_ptr<Edges> For(const Def& def) {
    struct Built {
      int columns = 0, rows = 0;
      float spacing = 0;
      std::vector<float> heights;
      std::shared_ptr<Edges> edges;
    };
    static std::mutex mutex;
    static Built last;
    std::lock_guard lock(mutex);
    if (!last.edges || last.columns != def.columns || last.rows != def.rows ||
        last.spacing != def.spacing || last.heights != def.heights) {
      auto edges = std::make_shared<Edges>();
      edges->map = std::async(std::launch::async, [def]() -> Map {
                     std::vector<float> heights = def.heights;
                     auto shape = FieldShape(def, heights);
                     auto map = std::make_shared<btTriangleInfoMap>();
                     btGenerateInternalEdgeInfo(shape.get(), map.get());
                     return map;
                   }).share();
      last = {def.columns, def.rows, def.spacing, def.heights, std::move(edges)};
    }
    return last.edges;
  }
};

HeightfieldCollider::HeightfieldCollider(Def def)
    : Collider(def.center, def.isTrigger), def_(std::move(def)) {
  if (Valid(def_)) edges_ = Edges::For(def_);
}

bool HeightfieldCollider::BuildShape(physics_detail::ShapeData& out) const {
  const int cols = def_.columns, rows = def_.rows;
  if (!Valid(def_)) {
    World().Log().Error("HeightfieldCollider on " + Object().Name() +
                        ": needs at least 2x2 samples, rows*columns heights and a spacing > 0");
    return false;
  }
  out.heights = def_.heights;  // Bullet does not copy the heights
  auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  float minH = *lo, maxH = *hi;
  auto shape = FieldShape(def_, out.heights);
  shape->buildAccelerator();
  out.pendingEdges = edges_->map;
  // Bullet centres the grid on its bounding box; ours starts at the object's origin.
  out.offset = physics_detail::Translation(btVector3(
      0.5f * def_.spacing * (cols - 1), 0.5f * (minH + maxH), 0.5f * def_.spacing * (rows - 1)));
  out.shape = std::move(shape);
  out.concave = true;
  return true;
}

}  // namespace pw
