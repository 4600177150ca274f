// Static shapes: where a heightfield's samples land, triangle meshes and their winding, and
// what a bad shape does.
#include "PhysicsFixture.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/detail/WorldImpl.hpp"

namespace pw::test {
namespace {

// Sample (i, j) of a sloped grid lands at origin + (i·spacing, h, j·spacing), whatever Bullet's
// own centring of the grid on its bounds.
TEST_F(PhysicsTest, HeightfieldSamplesSitWhereTheGridSays) {
  const int cols = 5, rows = 4;
  std::vector<float> heights;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) heights.push_back(0.1f * i + 0.25f * j);
  SceneObject& terrain = world_.CreateObject("Terrain");
  terrain.GetTransform().SetPosition({10, 1, -3});
  auto& field = terrain.Add<HeightfieldCollider>(
      HeightfieldCollider::Def{.columns = cols, .rows = rows, .heights = heights, .spacing = 2});
  Steps(1);
  // Samples, and a point between them (the slope is a plane, so it interpolates exactly).
  for (auto [i, j] :
       {std::pair{0.0f, 0.0f}, {3.0f, 2.0f}, {2.5f, 1.5f}, {1.0f, 2.95f}, {3.95f, 0.5f}}) {
    RaycastHit hit;
    const Vec3 above{10 + 2 * i, 10, -3 + 2 * j};
    ASSERT_TRUE(physics_.Raycast(above, {0, -1, 0}, 20, hit)) << i << "," << j;
    EXPECT_NEAR(hit.point.y, 1 + 0.1f * i + 0.25f * j, 1e-4f) << i << "," << j;
    EXPECT_EQ(hit.collider, &field);
  }
  RaycastHit miss;
  EXPECT_FALSE(physics_.Raycast({9, 10, -3}, {0, -1, 0}, 20, miss));  // just off the grid
}

// A 40 × 40 m floor of 1 m cells, two triangles each, facing up unless `down`.
MeshCollider::Def Floor(bool down, bool flip) {
  MeshCollider::Def d;
  const int n = 40;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      d.vertices.push_back({static_cast<float>(i - 20), 0, static_cast<float>(j - 20)});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, e = c + 1;
      // Counter-clockwise seen from above faces up.
      if (down)
        d.indices.insert(d.indices.end(), {a, b, c, b, e, c});
      else
        d.indices.insert(d.indices.end(), {a, c, b, b, c, e});
    }
  d.flipWinding = flip;
  return d;
}

struct WindingCase {
  bool down, flip;
  bool hops;
  const char* name;
};

class MeshWindingTest : public PhysicsTest, public ::testing::WithParamInterface<WindingCase> {};

// A ball rolling fast over the inner edges of a mesh must not be thrown up at them (contacts
// there get the face normal, not the edge's). That fix needs the triangles to face the ball,
// as given or flipped: a floor facing down throws the ball about.
TEST_P(MeshWindingTest, BallRollsOverInnerEdgesWithoutHopping) {
  world_.CreateObject("Floor").Add<MeshCollider>(Floor(GetParam().down, GetParam().flip));
  SceneObject& ball = Ball({-15, 0.5f, 0.3f}, {}, 0.5f);
  Steps(5);
  ball.Get<RigidBody>()->SetVelocity({20, 0, 0});
  float highest = 0;
  for (int i = 0; i < 70; ++i) {
    Steps(1);
    highest = std::max(highest, ball.GetTransform().Position().y);
  }
  if (GetParam().hops) {
    EXPECT_GT(highest, 0.8f);
  } else {
    EXPECT_LT(highest, 0.55f);
    EXPECT_GT(ball.GetTransform().Position().x, 10.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, MeshWindingTest,
                         ::testing::Values(WindingCase{false, false, false, "FacingUp"},
                                           WindingCase{true, true, false, "FacingDownFlipped"},
                                           WindingCase{true, false, true, "FacingDown"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same for a heightfield, whose edge map is worked out on a worker while the scene starts:
// it takes effect a fixed number of steps after the field is placed, on every machine alike.
TEST_F(PhysicsTest, BallRollsOverAHeightfieldsInnerEdgesOnceItsMapIsIn) {
  const int n = 41;
  world_.CreateObject("Field").Add<HeightfieldCollider>(
      HeightfieldCollider::Def{.columns = n,
                               .rows = n,
                               .heights = std::vector<float>(static_cast<size_t>(n) * n, 0),
                               .spacing = 1,
                               .center = {-20, 0, -20}});
  SceneObject& ball = Ball({-15, 0.5f, 0.3f}, {}, 0.5f);
  Steps(static_cast<int>(physics_detail::kEdgeDelaySteps));
  ball.Get<RigidBody>()->SetVelocity({20, 0, 0});
  float highest = 0;
  for (int i = 0; i < 70; ++i) {
    Steps(1);
    highest = std::max(highest, ball.GetTransform().Position().y);
  }
  EXPECT_LT(highest, 0.55f);
  EXPECT_GT(ball.GetTransform().Position().x, 10.0f);
}

TEST_F(PhysicsTest, InvalidShapesAreReportedAndSkipped) {
  SceneObject& bad = world_.CreateObject("Bad");
  MeshCollider::Def d;
  d.vertices = {{0, 0, 0}, {1, 0, 0}};
  d.indices = {0, 1, 2};
  bad.Add<MeshCollider>(std::move(d));
  bad.Add<BoxCollider>(BoxCollider::Def{.size = {1, 0, 1}});
  bad.Add<HeightfieldCollider>(HeightfieldCollider::Def{.columns = 3, .rows = 3, .heights = {1}});
  bad.Add<CapsuleCollider>(CapsuleCollider::Def{.radius = 0});
  Steps(3);
  int errors = 0;
  for (const auto& line : log_.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 4);  // once each, not once per step
  RaycastHit hit;
  EXPECT_FALSE(physics_.Raycast({0.5f, 5, 0.1f}, {0, -1, 0}, 10, hit));
}

TEST_F(PhysicsTest, CapsuleStandsAlongItsAxis) {
  Ground();
  SceneObject& pill = world_.CreateObject("Pill");
  pill.GetTransform().SetPosition({0, 3, 0});
  pill.Add<RigidBody>(RigidBody::Def{.mass = 1});
  pill.Add<CapsuleCollider>(
      CapsuleCollider::Def{.radius = 0.25f, .height = 2, .axis = CapsuleCollider::Axis::X});
  Steps(150);
  EXPECT_NEAR(pill.GetTransform().Position().y, 0.25f, 0.01f);  // lying along x
}

}  // namespace
}  // namespace pw::test
