// Procedural meshes: sizes, index ranges, and that faces and normals point outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/render/MeshBuilders.hpp"

namespace pw {
namespace {

// Every index in range, every per-vertex array as long as the positions, unit normals.
void ExpectWellFormed(const Mesh& m) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (auto i : m.indices) ASSERT_LT(i, m.VertexCount());
  ASSERT_EQ(m.normals.size(), m.VertexCount());
  ASSERT_EQ(m.uvs.size(), m.VertexCount());
  if (!m.colors.empty()) {
    ASSERT_EQ(m.colors.size(), m.VertexCount());
  }
  for (const auto& n : m.normals) ASSERT_NEAR(Length(n), 1.0f, 1e-3f);
}

// For a convex mesh around `centre`: each non-degenerate triangle winds counter-clockwise seen
// from outside, and its vertex normals agree with its face.
void ExpectOutward(const Mesh& m, Vec3 centre) {
  int checked = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    Vec3 face = Cross(b - a, c - a);
    if (Length(face) < 1e-6f) continue;
    Vec3 mid = (a + b + c) / 3.0f;
    ASSERT_GT(Dot(face, mid - centre), 0) << "triangle " << t / 3 << " faces inwards";
    for (int k = 0; k < 3; ++k)
      ASSERT_GT(Dot(m.normals[m.indices[t + k]], Normalized(face)), 0.0f)
          << "triangle " << t / 3 << " vertex " << k;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

struct ClosedCase {
  std::string name;
  std::function<Mesh()> build;
  size_t vertices, triangles;
  Vec3 size;  // of the bounds
  Vec3 centre;
};

class ClosedMeshes : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedMeshes, CountsBoundsAndOutwardFaces) {
  const auto& c = GetParam();
  Mesh m = c.build();
  ExpectWellFormed(m);
  EXPECT_EQ(m.VertexCount(), c.vertices);
  EXPECT_EQ(m.TriangleCount(), c.triangles);
  Bounds b = m.GetBounds();
  EXPECT_NEAR(b.Size().x, c.size.x, 1e-3f);
  EXPECT_NEAR(b.Size().y, c.size.y, 1e-3f);
  EXPECT_NEAR(b.Size().z, c.size.z, 1e-3f);
  ExpectOutward(m, c.centre);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, ClosedMeshes,
    ::testing::Values(
        ClosedCase{"Box",
                   [] {
                     return meshes::Box({2, 1, 4});
                   },
                   24,
                   12,
                   {2, 1, 4},
                   {}},
        ClosedCase{"RoundedBox",
                   [] {
                     return meshes::RoundedBox({2, 1, 4}, 0.3f, 3);
                   },
                   size_t{6} * 8 * 8,
                   size_t{6} * 7 * 7 * 2,
                   {2, 1, 4},
                   {}},
        ClosedCase{
            "SphereLowPoly", [] { return meshes::Sphere(0.5f, true); }, 81, 112, {1, 1, 1}, {}},
        ClosedCase{
            "Sphere", [] { return meshes::Sphere(2.0f); }, size_t{25} * 17, 720, {4, 4, 4}, {}},
        ClosedCase{
            "Cylinder", [] { return meshes::Cylinder(1, 3, 24); }, 50 + 2 * 26, 96, {2, 3, 2}, {}},
        ClosedCase{
            "Cone", [] { return meshes::Cone(1, 2, 16); }, 34 + 18, 32, {2, 2, 2}, {0, 0.5f, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(RoundedBox, CornersAreRoundedByTheRadius) {
  Mesh m = meshes::RoundedBox({2, 2, 2}, 0.5f, 4);
  // Every surface point lies `radius` away from the inner core box of half-size 0.5.
  for (const auto& p : m.positions) {
    Vec3 core{std::clamp(p.x, -0.5f, 0.5f), std::clamp(p.y, -0.5f, 0.5f),
              std::clamp(p.z, -0.5f, 0.5f)};
    ASSERT_NEAR(Length(p - core), 0.5f, 1e-4f);
  }
  // A radius beyond half the smallest side is clamped: the box becomes a sphere.
  Mesh s = meshes::RoundedBox({1, 1, 1}, 5, 4);
  for (const auto& p : s.positions) ASSERT_NEAR(Length(p), 0.5f, 1e-4f);
}

TEST(Quad, FacesUp) {
  Mesh m = meshes::Quad(4, 2);
  ExpectWellFormed(m);
  ASSERT_EQ(m.TriangleCount(), 2u);
  for (size_t t = 0; t < 6; t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    EXPECT_GT(Cross(b - a, c - a).y, 0);
  }
  EXPECT_NEAR(m.GetBounds().Size().x, 4, 1e-5f);
  EXPECT_NEAR(m.GetBounds().Size().z, 2, 1e-5f);
}

TEST(Heightfield, GridHeightsAndSlopedNormals) {
  // The play scene's terrain: 100 × 100 cells, 20,000 triangles.
  Mesh m = meshes::Heightfield(100, 100, 2, [](float x, float) { return 0.5f * x; });
  ExpectWellFormed(m);
  EXPECT_EQ(m.VertexCount(), 101u * 101u);
  EXPECT_EQ(m.TriangleCount(), 20000u);
  Vec3 expected = Normalized({-0.5f, 1, 0});
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    ASSERT_FLOAT_EQ(m.positions[i].y, 0.5f * m.positions[i].x);
    ASSERT_NEAR(Dot(m.normals[i], expected), 1, 1e-4f);
  }
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    ASSERT_GT(Cross(b - a, c - a).y, 0) << "terrain triangle facing down";
  }
  EXPECT_NEAR(m.GetBounds().Size().x, 200, 1e-3f);
}

// The height of the drawn surface straight above (x, z), from the triangle that holds it.
float DrawnHeight(const Mesh& m, float x, float z) {
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    if (u >= 0 && v >= 0 && u + v <= 1) return u * a.y + v * b.y + (1 - u - v) * c.y;
  }
  return NAN;
}

// The physics heightfield splits each cell from its (+x, -z) corner to its (-x, +z) corner; the
// drawn ground must split the same way, or wheels sink into or float above a raised corner.
TEST(Heightfield, CellsSplitAlongTheDiagonalThePhysicsUses) {
  Mesh m =
      meshes::Heightfield(1, 1, 2, [](float x, float z) { return x > 0 && z > 0 ? 1.f : 0.f; });
  EXPECT_FLOAT_EQ(DrawnHeight(m, -0.5f, 0.0f), 0.0f);  // in the low triangle
  EXPECT_FLOAT_EQ(DrawnHeight(m, 0.5f, 0.5f), 0.5f);   // in the one with the raised corner
}

TEST(Heightfield, ColoursFromTheCallback) {
  Mesh m = meshes::Heightfield(
      4, 4, 1, [](float, float z) { return z; },
      [](float, float, float y) {
        return Color{y > 0 ? 1.0f : 0.0f, 0, 0, 1};
      });
  ASSERT_EQ(m.colors.size(), m.VertexCount());
  for (size_t i = 0; i < m.VertexCount(); ++i)
    EXPECT_EQ(m.colors[i].r, m.positions[i].z > 0 ? 1.0f : 0.0f);
}

// What a patch of a field must be, however it is coarsened: it covers its cells exactly (every
// triangle facing up, the area that of the cells), its outline is the field's every rim segment
// (so patches side by side meet with no crack), inside every edge is shared by two triangles
// (no crack between big and small cells), and its vertices are the field's own, normals
// included (no seam of light).
void ExpectCoversItsCells(const Mesh& m, const Mesh& field, float cell, int w, int h) {
  ExpectWellFormed(m);
  auto key = [](Vec3 p) { return std::pair{std::lround(p.x * 4), std::lround(p.z * 4)}; };
  std::map<std::pair<long, long>, size_t> fieldVertex;
  for (size_t i = 0; i < field.VertexCount(); ++i) fieldVertex[key(field.positions[i])] = i;
  ASSERT_EQ(m.colors.size(), m.VertexCount());
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    auto it = fieldVertex.find(key(m.positions[i]));
    ASSERT_NE(it, fieldVertex.end()) << "a vertex not on the field's grid";
    EXPECT_EQ(m.positions[i].y, field.positions[it->second].y);
    EXPECT_EQ(Dot(m.normals[i], field.normals[it->second]), Dot(m.normals[i], m.normals[i]));
    EXPECT_EQ(m.colors[i].r, field.colors[it->second].r);
  }
  float area = 0;
  std::map<std::pair<std::pair<long, long>, std::pair<long, long>>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 p[3] = {m.positions[m.indices[t]], m.positions[m.indices[t + 1]],
                 m.positions[m.indices[t + 2]]};
    const float up = Cross(p[1] - p[0], p[2] - p[0]).y;
    ASSERT_GT(up, 1e-3f) << "a triangle facing down or degenerate";
    area += up * 0.5f;
    for (int k = 0; k < 3; ++k) {
      auto a = key(p[k]), b = key(p[(k + 1) % 3]);
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  EXPECT_NEAR(area, static_cast<float>(w * h) * cell * cell, 1e-2f);
  int rim = 0;
  for (const auto& [edge, uses] : edges)
    if (uses == 1) {
      ++rim;
      const float dx = static_cast<float>(edge.second.first - edge.first.first) / 4;
      const float dz = static_cast<float>(edge.second.second - edge.first.second) / 4;
      EXPECT_FLOAT_EQ(std::hypot(dx, dz), cell) << "a rim edge longer than a cell";
    } else {
      EXPECT_EQ(uses, 2) << "an edge shared by more than two triangles";
    }
  EXPECT_EQ(rim, 2 * (w + h));
}

constexpr float kAny = 1e9f;  // no limit on how far big cells stray

TEST(HeightfieldPatch, BigCellsInsideAndTheFieldsOwnVerticesOnTheRim) {
  constexpr int kCells = 40;
  const Mesh field = meshes::Heightfield(
      kCells, kCells, 2, [](float x, float z) { return std::sin(0.1f * x) * std::cos(0.07f * z); },
      [](float x, float, float) {
        return Color{x > 0 ? 1.0f : 0.0f, 0, 0, 1};
      });
  const struct {
    int i0, j0, w, h, step;
    size_t triangles;
  } cases[] = {
      {0, 0, 20, 20, 1, 800},  // full detail: the field's own triangles
      // Big cells, and (step - 1) more triangles for each big cell's side on the rim.
      {20, 0, 20, 20, 2, 240},   // 10 × 10 big cells: 200 + 40
      {20, 20, 20, 20, 4, 110},  // 5 × 5 big cells: 50 + 20 × 3
      {10, 30, 8, 10, 2, 58},    // not square, not at a corner of the field: 40 + 18
      {4, 8, 4, 4, 4, 16},       // one big cell, its rim all round: a fan from its middle
      {0, 0, 16, 16, 8, 64},     // 2 × 2 big cells, each a fan of 16 from its inner corner
      {0, 20, 20, 20, 3, 800},   // not a power of two, or not dividing the sides: full detail
      {0, 20, 20, 20, 8, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "patch at " << c.i0 << "," << c.j0 << " step " << c.step);
    Mesh m = meshes::HeightfieldPatch(field, kCells, c.i0, c.j0, c.w, c.h, {c.step, kAny, kAny});
    ExpectCoversItsCells(m, field, 2, c.w, c.h);
    EXPECT_EQ(m.TriangleCount(), c.triangles);
  }
}

// With limits, big cells are used only where their surface stays that close to the field (its
// height and its colour at every vertex of the field); near a ridge and a colour edge the
// small cells stay, and they meet the big ones without a crack.
TEST(HeightfieldPatch, SmallCellsStayWhereBigOnesWouldStrayTooFar) {
  constexpr int kCells = 40;
  auto height = [](float x, float z) {
    return 0.01f * x + (std::fabs(z - 10) < 1 ? 2.0f : 0.0f);  // a ridge along z = 10
  };
  auto colour = [](float x, float, float) { return Color{x > 21 ? 1.0f : 0.0f, 0, 0, 1}; };
  const Mesh field = meshes::Heightfield(kCells, kCells, 2, height, colour);
  const meshes::Coarsening how{.step = 4, .heightError = 0.05f, .colorError = 0.1f};
  Mesh m = meshes::HeightfieldPatch(field, kCells, 20, 20, 20, 20, how);
  ExpectCoversItsCells(m, field, 2, 20, 20);
  EXPECT_GT(m.TriangleCount(), 110u);
  EXPECT_LT(m.TriangleCount(), 500u);
  for (int j = 20; j <= 40; ++j)
    for (int i = 20; i <= 40; ++i) {
      const float x = static_cast<float>(i - 20) * 2, z = static_cast<float>(j - 20) * 2;
      ASSERT_NEAR(DrawnHeight(m, x, z), height(x, z), how.heightError) << x << "," << z;
    }
}

TEST(LoopRing, DrivingSurfaceFacesTheCentre) {
  meshes::LoopRingDef d;
  d.radius = 8;
  d.width = 4;
  Mesh m = meshes::LoopRing(d);
  ExpectWellFormed(m);
  Vec3 centre{0, d.radius, 0};
  int surface = 0;
  for (size_t i = 0; i < m.VertexCount(); ++i) {
    Vec3 p = m.positions[i];
    Vec3 toAxis{0, centre.y - p.y, centre.z - p.z};
    float r = Length(toAxis);
    // Every vertex lies between the rail tops and the underside of the band.
    ASSERT_GE(r, d.radius - d.railHeight - 1e-3f);
    ASSERT_LE(r, d.radius + d.thickness + 1e-3f);
    if (std::fabs(r - d.radius) < 1e-3f && std::fabs(m.normals[i].x) < 0.5f) {
      EXPECT_NEAR(Dot(m.normals[i], toAxis / r), 1, 1e-3f);
      ++surface;
    }
  }
  EXPECT_GT(surface, d.segments);
  // The lowest point is the origin.
  EXPECT_NEAR(m.GetBounds().min.y, -d.thickness, 1e-3f);
}

TEST(LoopRing, AHelixEndsShiftedSideways) {
  meshes::LoopRingDef d;
  d.sideShift = 6;
  d.railHeight = 0;
  Mesh m = meshes::LoopRing(d);
  EXPECT_NEAR(m.GetBounds().Size().x, d.width + d.sideShift, 1e-3f);
}

TEST(StarDome, SmallQuadsOnTheDomeFacingTheCentre) {
  Mesh m = meshes::StarDome(300, 500, 7);
  ExpectWellFormed(m);
  EXPECT_EQ(m.VertexCount(), 1200u);
  EXPECT_EQ(m.colors.size(), 1200u);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
         c = m.positions[m.indices[t + 2]];
    ASSERT_NEAR(Length(a), 500, 2);
    ASSERT_LT(Dot(Cross(b - a, c - a), a), 0) << "star faces away from the camera";
  }
  Mesh again = meshes::StarDome(300, 500, 7);
  EXPECT_EQ(again.positions, m.positions);
}

TEST(Mesh, AppendOffsetsIndicesAndPadsColours) {
  Mesh a = meshes::Box({1, 1, 1});
  Mesh b = meshes::Quad(1, 1);
  b.SetColor(Color::Red());
  uint64_t before = a.Version();
  a.Append(b, {0, 5, 0});
  EXPECT_GT(a.Version(), before);
  ASSERT_EQ(a.VertexCount(), 28u);
  EXPECT_EQ(a.colors.size(), 28u);
  EXPECT_EQ(a.colors[0], Color::White());
  EXPECT_EQ(a.colors[27], Color::Red());
  EXPECT_EQ(a.indices[36], 24u);
  EXPECT_FLOAT_EQ(a.positions[24].y, 5);
  Mesh copy = a;
  EXPECT_NE(copy.Id(), a.Id());
}

}  // namespace
}  // namespace pw
