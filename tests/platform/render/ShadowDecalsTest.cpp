// Blob shadow decals: the ground's triangles under a footprint, cut to it, lying on the ground.
#include "platform/render/ShadowDecals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/MeshBuilders.hpp"

namespace pw {
namespace {

// The area of the decal seen from above.
float AreaFromAbove(const std::vector<DecalVertex>& v) {
  float area = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    float ax = v[i + 1].pos[0] - v[i].pos[0], az = v[i + 1].pos[2] - v[i].pos[2];
    float bx = v[i + 2].pos[0] - v[i].pos[0], bz = v[i + 2].pos[2] - v[i].pos[2];
    area += std::fabs(ax * bz - az * bx) * 0.5f;
  }
  return area;
}

ShadowCaster Caster(Vec3 centre, float degrees, Vec2 half, float bottom) {
  ShadowCaster c;
  c.centre = centre;
  c.across = {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
  c.halfSize = half;
  c.bottom = bottom;
  c.strength = 0.7f;
  c.roundness = 4;
  return c;
}

struct CoverCase {
  const char* what;
  float slope;  // ground height = slope · x
  float degrees;
  Vec3 centre;
  float coveredShare;  // of the footprint that lies over the ground
};

// The decal covers the footprint where there is ground under it, no more; its points lie on the
// ground and carry their place in the footprint and their height over the caster's bottom.
TEST(ShadowDecalsTest, DecalsCoverTheFootprintAndLieOnTheGround) {
  const CoverCase cases[] = {
      {"flat, square to the grid", 0, 0, {0.3f, 0, 0.2f}, 1},
      {"flat, turned", 0, 37, {0.3f, 0, 0.2f}, 1},
      {"sloped, turned", 0.2f, 120, {-1.1f, 0, 2.3f}, 1},
      {"half over the edge", 0, 0, {10, 0, 0}, 0.5f},
  };
  for (const CoverCase& k : cases) {
    SCOPED_TRACE(k.what);
    // 20 × 20 m in 1 m cells, the edge at x = 10.
    Mesh ground = meshes::Heightfield(
        20, 20, 1, [&](float x, float) { return k.slope * x; }, {}, 1);
    GroundTriangles tris(ground, Mat4::Identity());
    const ShadowCaster c = Caster(k.centre, k.degrees, {0.9f, 1.6f}, k.slope * k.centre.x + 0.3f);
    std::vector<DecalVertex> out;
    tris.AppendDecal(c, out);
    ASSERT_EQ(out.size() % 3, 0u);
    EXPECT_NEAR(AreaFromAbove(out), 4 * 0.9f * 1.6f * k.coveredShare, 1e-3f);
    for (const DecalVertex& v : out) {
      EXPECT_NEAR(v.pos[1], k.slope * v.pos[0], 1e-4f) << "on the ground";
      EXPECT_LE(std::fabs(v.uv[0]), 1.0001f);
      EXPECT_LE(std::fabs(v.uv[1]), 1.0001f);
      EXPECT_NEAR(v.above, v.pos[1] - c.bottom, 1e-5f);
      EXPECT_FLOAT_EQ(v.strength, 0.7f);
      // uv is the place in the footprint: back from uv to the point seen from above.
      float x = c.centre.x + v.uv[0] * 0.9f * c.across.x - v.uv[1] * 1.6f * c.across.y;
      float z = c.centre.z + v.uv[0] * 0.9f * c.across.y + v.uv[1] * 1.6f * c.across.x;
      EXPECT_NEAR(x, v.pos[0], 1e-3f);
      EXPECT_NEAR(z, v.pos[2], 1e-3f);
    }
  }
}

// Ground well above the caster, ground beyond its reach below, and walls get no shadow; a
// receiver placed by its model matrix gets it where it stands in the world.
TEST(ShadowDecalsTest, OnlyGroundBelowAndWithinReachIsShaded) {
  Mesh floor = meshes::Quad(8, 8);
  GroundTriangles level(floor, Mat4::Identity());
  std::vector<DecalVertex> out;
  level.AppendDecal(Caster({0, 0, 0}, 0, {1, 1}, -1), out);
  EXPECT_TRUE(out.empty()) << "the ground is a metre above the caster's bottom";
  level.AppendDecal(Caster({0, 0, 0}, 0, {1, 1}, kShadowReach + 1), out);
  EXPECT_TRUE(out.empty()) << "the caster is too high above the ground";
  level.AppendDecal(Caster({0, 0, 0}, 0, {1, 1}, kShadowHeadroom * 0.5f), out);
  EXPECT_FALSE(out.empty()) << "ground a little above a caster's lowest point still shades";

  Mat4 upright = Mat4::Trs({}, Quat::Euler(90, 0, 0), {1, 1, 1});
  GroundTriangles wall(floor, upright);
  out.clear();
  wall.AppendDecal(Caster({0, 0, 0}, 0, {1, 1}, 5), out);
  EXPECT_TRUE(out.empty()) << "a wall";

  GroundTriangles moved(floor, Mat4::Trs({20, 3, 0}, {}, {1, 1, 1}));
  out.clear();
  moved.AppendDecal(Caster({0, 0, 0}, 0, {1, 1}, 5), out);
  EXPECT_TRUE(out.empty()) << "nothing left where the mesh is in its own frame";
  moved.AppendDecal(Caster({20, 0, 0}, 0, {1, 1}, 5), out);
  ASSERT_FALSE(out.empty());
  EXPECT_FLOAT_EQ(out[0].pos[1], 3);
}

}  // namespace
}  // namespace pw
