#include "platform/physics/HeightfieldCollider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/BackgroundTask.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/world/World.hpp"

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
// The map is worked out as a background task (a thread on the desktop, slices between frames in
// the browser); Get waits for it.
struct HeightfieldCollider::Edges {
  using Map = std::shared_ptr<const btTriangleInfoMap>;

  Map Get() {
    std::lock_guard lock(mutex);
    if (task) {
      task->Join();
      task.reset();
    }
    return map;
  }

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
      // The task writes the map before it is done; Get reads it only after joining.
      edges->task.emplace([def, out = &edges->map] {
        std::vector<float> heights = def.heights;
        auto shape = FieldShape(def, heights);
        auto map = std::make_shared<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(shape.get(), map.get());
        *out = std::move(map);
        return false;
      });
      last = {def.columns, def.rows, def.spacing, def.heights, std::move(edges)};
    }
    return last.edges;
  }

 private:
  std::mutex mutex;
  Map map;
  std::optional<BackgroundTask> task;  // last: joined before the map goes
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
  out.pendingEdges = [edges = edges_] { return edges->Get(); };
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
