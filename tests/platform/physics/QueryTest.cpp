// Questions asked of the physics world without simulating: swept spheres, and the height of a
// heightfield under a point.
#include <cmath>
#include <string>

#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

struct SweepCase {
  const char* name;
  bool trigger;  // the near box is a trigger
  bool ignored;  // the near box rides on the body that the sweep passes through
  int layer;     // the near box's layer (layer 3 is left out of the sweep's mask)
  float to;      // the sweep's end on x
  float hitAt;   // where the centre stops (< 0: no hit)
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

class SphereCastTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

// A sphere of 0.5 m swept along +x from the origin, towards a box whose face is at x = 5 and a
// wall behind it whose face is at x = 12.
TEST_P(SphereCastTest, StopsAtTheFirstSolidItMayTouch) {
  const SweepCase& c = GetParam();
  SceneObject& body = world_.CreateObject("Body");
  body.GetTransform().SetPosition({-1, 0, 0});
  body.Add<RigidBody>(RigidBody::Def{.useGravity = false, .kinematic = true});
  body.Add<SphereCollider>(SphereCollider::Def{.radius = 0.3f});
  SceneObject& near = world_.CreateObject("Near", c.ignored ? &body : nullptr);
  near.SetLayer(c.layer);
  near.GetTransform().SetPosition({6, 0, 0});
  auto& box = near.Add<BoxCollider>(BoxCollider::Def{.size = {2, 4, 4}, .isTrigger = c.trigger});
  SceneObject& wall = world_.CreateObject("Wall");
  wall.GetTransform().SetPosition({13, 0, 0});
  auto& far = wall.Add<BoxCollider>(BoxCollider::Def{.size = {2, 4, 4}});
  Steps(1);

  RaycastHit hit;
  const bool met = physics_.SphereCast({0, 0, 0}, {c.to, 0, 0}, 0.5f, hit, &body, ~(1u << 3));
  ASSERT_EQ(met, c.hitAt >= 0);
  if (!met) return;
  EXPECT_NEAR(hit.distance, c.hitAt, 0.02f);
  EXPECT_NEAR(hit.point.x, c.hitAt + 0.5f, 0.02f) << "where the sphere touches";
  EXPECT_LT(hit.normal.x, -0.99f);
  const bool stoppedNear = c.hitAt < 5;
  EXPECT_EQ(hit.collider, stoppedNear ? static_cast<Collider*>(&box) : &far);
  EXPECT_EQ(hit.object, stoppedNear ? &near : &wall);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SphereCastTest,
    ::testing::Values(SweepCase{"Solid", false, false, 0, 20, 4.5f},
                      SweepCase{"EndingShortOfIt", false, false, 0, 4.4f, -1},
                      SweepCase{"ThroughATrigger", true, false, 0, 20, 11.5f},
                      SweepCase{"ThroughTheIgnoredBody", false, true, 0, 20, 11.5f},
                      SweepCase{"ThroughAMaskedLayer", false, false, 3, 20, 11.5f},
                      SweepCase{"ThroughAllOfThemToNothing", true, false, 0, 11.4f, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ASphereSweptDownOntoAHeightfieldStopsItsRadiusAboveIt) {
  FlatTerrain();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics_.SphereCast({3, 10, -7}, {3, -10, -7}, 0.4f, hit));
  EXPECT_NEAR(hit.distance, 9.6f, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  RaycastHit none;
  EXPECT_FALSE(physics_.SphereCast({3, 10, -7}, {3, 10, -7}, 0.4f, none)) << "no way to go";
}

// Bumpy heights on a moved grid: the height under a point is where a ray straight down meets the
// simulated surface, inside every cell's two triangles; off the grid there is none.
TEST_F(PhysicsTest, AHeightfieldsHeightUnderAPointIsItsSimulatedSurface) {
  const int cols = 7, rows = 6;
  std::vector<float> heights;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i)
      heights.push_back(3.0f * std::sin(1.7f * static_cast<float>(i)) +
                        2.0f * std::cos(2.3f * static_cast<float>(j * i)));
  SceneObject& terrain = world_.CreateObject("Terrain");
  terrain.GetTransform().SetPosition({-20, 4, 5});
  auto& field = terrain.Add<HeightfieldCollider>(
      HeightfieldCollider::Def{.columns = cols, .rows = rows, .heights = heights, .spacing = 3});
  Steps(1);
  int checked = 0;
  for (float u = 0.05f; u < 6; u += 0.37f)
    for (float v = 0.05f; v < 5; v += 0.29f) {
      const Vec3 p{-20 + 3 * u, 50, 5 + 3 * v};
      RaycastHit hit;
      ASSERT_TRUE(physics_.Raycast(p, {0, -1, 0}, 100, hit));
      float h = 0;
      ASSERT_TRUE(field.HeightAt(p, h));
      ASSERT_NEAR(h, hit.point.y, 2e-3f) << "at cell coordinates " << u << ", " << v;
      ++checked;
    }
  EXPECT_GT(checked, 200);
  float h = 0;
  EXPECT_FALSE(field.HeightAt({-20.1f, 0, 6}, h));
  EXPECT_FALSE(field.HeightAt({-10, 0, 20.1f}, h));
}

}  // namespace
}  // namespace pw::test
