/*
 * Turns a mesh into world-space triangles sorted into an x-z grid, then cuts shadow decals out of
 * them. The constructor does the transforming and sorting once, so a mesh or model that changes
 * later needs a new object. AppendDecal visits the grid cells under the caster's footprint,
 * rejects triangles by height and slope, clips the rest and appends them to the caller's list.
 * Although const, it updates the visit marks, so calls on one object must not overlap.
 */
#include "platform/render/ShadowDecals.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The average the grid aims for; a triangle spanning several cells is listed in each.
constexpr float kTrianglesPerCell = 4;
constexpr int kMaxCellsPerAxis = 256;
// Triangles steeper than this (|normal.y| below it) are walls: a shadow from above would only
// smear down them.
constexpr float kMinFacingUp = 0.2f;

// A point of a polygon being clipped: where it is, and where in the footprint.
struct ClipPoint {
  Vec3 p;
  float u, v;
};

// Footprint coordinates vary linearly over a flat triangle, so they can be interpolated together
// with the position.
ClipPoint Lerp(const ClipPoint& a, const ClipPoint& b, float t) {
  return {a.p + (b.p - a.p) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Sutherland–Hodgman against one side of the footprint square: keeps sign · (u or v) ≤ 1.
void ClipSide(std::vector<ClipPoint>& poly, std::vector<ClipPoint>& scratch, bool alongU,
              float sign) {
  scratch.clear();
  auto dist = [&](const ClipPoint& c) { return 1 - sign * (alongU ? c.u : c.v); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipPoint& a = poly[i];
    const ClipPoint& b = poly[(i + 1) % poly.size()];
    float da = dist(a), db = dist(b);
    if (da >= 0) scratch.push_back(a);
    // Adds the crossing point when the edge changes sides. The signs differ, so the divisor is not
    // zero: da 0.5 and db -1.5 give t = 0.25.
    if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
  }
  poly.swap(scratch);
}

}  // namespace

GroundTriangles::GroundTriangles(const Mesh& mesh, const Mat4& model) {
  const size_t tris = mesh.indices.size() / 3;
  corners_.reserve(tris * 3);
  for (uint32_t i : mesh.indices) corners_.push_back(model.TransformPoint(mesh.positions[i]));
  if (corners_.empty()) return;
  bounds_ = {corners_[0], corners_[0]};
  for (Vec3 p : corners_) {
    bounds_.min = {std::min(bounds_.min.x, p.x), std::min(bounds_.min.y, p.y),
                   std::min(bounds_.min.z, p.z)};
    bounds_.max = {std::max(bounds_.max.x, p.x), std::max(bounds_.max.y, p.y),
                   std::max(bounds_.max.z, p.z)};
  }
  Vec3 size = bounds_.Size();
  float area = std::max(size.x, 1e-3f) * std::max(size.z, 1e-3f);
  // For example, 1000 triangles over 50 × 20 units give a cell size of 2, so 25 × 10 cells. The
  // next line enlarges cells where an axis would need more than kMaxCellsPerAxis, and keeps the
  // size above zero for flat meshes.
  cellSize_ = std::sqrt(area * kTrianglesPerCell / static_cast<float>(tris));
  cellSize_ = std::max({cellSize_, size.x / kMaxCellsPerAxis, size.z / kMaxCellsPerAxis, 1e-3f});
  cellsX_ = std::max(1, static_cast<int>(std::ceil(size.x / cellSize_)));
  cellsZ_ = std::max(1, static_cast<int>(std::ceil(size.z / cellSize_)));
  cells_.resize(static_cast<size_t>(cellsX_) * cellsZ_);
  for (uint32_t t = 0; t < tris; ++t) {
    const Vec3* c = &corners_[size_t{t} * 3];
    // Filed by bounding box, so a triangle can be listed in cells it does not cross; the exact cut
    // comes later, in ClipSide.
    int x0 = CellX(std::min({c[0].x, c[1].x, c[2].x}));
    int x1 = CellX(std::max({c[0].x, c[1].x, c[2].x}));
    int z0 = CellZ(std::min({c[0].z, c[1].z, c[2].z}));
    int z1 = CellZ(std::max({c[0].z, c[1].z, c[2].z}));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(z) * cellsX_ + x].push_back(t);
  }
  seen_.assign(tris, 0);
}

int GroundTriangles::CellX(float x) const {
  // The clamp puts a point on the far border into the last cell and lets footprints hang over the
  // mesh's edge.
  return std::clamp(static_cast<int>((x - bounds_.min.x) / cellSize_), 0, cellsX_ - 1);
}
int GroundTriangles::CellZ(float z) const {
  return std::clamp(static_cast<int>((z - bounds_.min.z) / cellSize_), 0, cellsZ_ - 1);
}

void GroundTriangles::AppendDecal(const ShadowCaster& c, std::vector<DecalVertex>& out) const {
  if (corners_.empty() || c.halfSize.x <= 0 || c.halfSize.y <= 0) return;
  const Vec2 a = c.across, l{-a.y, a.x};  // across and along, in x-z
  // Half extents of the turned footprint's bounding box: across (0.6, 0.8) with half sizes 1 and 2
  // reaches 2.2 in x and 2.0 in z.
  const float reachX = std::fabs(a.x) * c.halfSize.x + std::fabs(l.x) * c.halfSize.y;
  const float reachZ = std::fabs(a.y) * c.halfSize.x + std::fabs(l.y) * c.halfSize.y;
  if (c.centre.x + reachX < bounds_.min.x || c.centre.x - reachX > bounds_.max.x ||
      c.centre.z + reachZ < bounds_.min.z || c.centre.z - reachZ > bounds_.max.z ||
      bounds_.min.y > c.bottom + kShadowHeadroom || bounds_.max.y < c.bottom - kShadowReach)
    return;
  // A new number makes all old marks stale without clearing them. When the counter wraps to 0, the
  // value of unvisited triangles, the marks are reset and counting restarts at 1.
  if (++query_ == 0) std::fill(seen_.begin(), seen_.end(), 0), query_ = 1;
  auto toFootprint = [&](Vec3 p) {
    float dx = p.x - c.centre.x, dz = p.z - c.centre.z;
    return ClipPoint{p, (dx * a.x + dz * a.y) / c.halfSize.x, (dx * l.x + dz * l.y) / c.halfSize.y};
  };
  std::vector<ClipPoint> poly, scratch;
  const int x0 = CellX(c.centre.x - reachX);
  const int x1 = CellX(c.centre.x + reachX);
  const int z0 = CellZ(c.centre.z - reachZ);
  const int z1 = CellZ(c.centre.z + reachZ);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      for (uint32_t t : cells_[static_cast<size_t>(z) * cellsX_ + x]) {
        if (seen_[t] == query_) continue;
        seen_[t] = query_;
        const Vec3* p = &corners_[size_t{t} * 3];
        float lowest = std::min({p[0].y, p[1].y, p[2].y});
        float highest = std::max({p[0].y, p[1].y, p[2].y});
        if (lowest > c.bottom + kShadowHeadroom || highest < c.bottom - kShadowReach) continue;
        Vec3 n = Cross(p[1] - p[0], p[2] - p[0]);
        // Compares against the normal's length instead of normalising. The absolute value accepts
        // either winding.
        if (std::fabs(n.y) < kMinFacingUp * Length(n)) continue;
        poly = {toFootprint(p[0]), toFootprint(p[1]), toFootprint(p[2])};
        // Sides in order: u ≤ 1, u ≥ -1, v ≤ 1, v ≥ -1. Each can add one corner, so a triangle
        // ends with at most seven.
        for (int side = 0; side < 4 && !poly.empty(); ++side)
          ClipSide(poly, scratch, side < 2, side % 2 ? -1.0f : 1.0f);
        // The clipped polygon is convex, so a fan from its first corner covers it: five corners
        // make three triangles, nine vertices.
        for (size_t k = 1; k + 1 < poly.size(); ++k)
          for (const ClipPoint* q : {&poly[0], &poly[k], &poly[k + 1]})
            out.push_back({{q->p.x, q->p.y, q->p.z},
                           {q->u, q->v},
                           c.strength,
                           c.roundness,
                           q->p.y - c.bottom});
      }
}

}  // namespace pw
