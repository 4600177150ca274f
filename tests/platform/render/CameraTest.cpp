// Cameras and materials as plain data: view and projection matrices, layers, shader presets.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : db(Quiet(log)), world(World::Config{}, db, log) {
    cam = &world.CreateObject("Camera").Add<Camera>();
  }
  static Database Quiet(Log& l) {
    l.SetEcho(false);
    return Database::InMemory(l);
  }
  // Normalised device coordinates of a world point for a 16:9 view.
  Vec3 Ndc(Vec3 world) const {
    return (cam->ProjectionMatrix(16.0f / 9) * cam->ViewMatrix()).TransformPoint(world);
  }
  Log log;
  Database db;
  World world;
  Camera* cam;
};

TEST_F(CameraTest, LooksAlongItsForwardWithPlusXOnTheLeft) {
  cam->GetTransform().SetPosition({0, 0, -5});
  Vec3 eye = cam->ViewMatrix().TransformPoint({0, 0, 0});
  EXPECT_NEAR(eye.z, -5, 1e-5f);  // five units ahead is -z in GL eye space
  EXPECT_NEAR(Ndc({0, 0, 0}).x, 0, 1e-5f);
  // The world is right-handed with z forward: +x is to the camera's left.
  EXPECT_LT(Ndc({1, 0, 0}).x, 0);
  EXPECT_GT(Ndc({0, 1, 0}).y, 0);
  // Turned a quarter to the right (yaw 90°), it looks along +x.
  cam->GetTransform().SetRotation(Quat::Euler(0, 90, 0));
  cam->GetTransform().SetPosition({0, 0, 0});
  Vec3 ahead = Ndc({10, 0, 0});
  EXPECT_NEAR(ahead.x, 0, 1e-4f);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
}

TEST_F(CameraTest, ProjectionFollowsFieldOfViewAndClipPlanes) {
  cam->fieldOfView = 60;
  cam->nearClip = 0.5f;
  cam->farClip = 200;
  EXPECT_NEAR(Ndc({0, 0, 0.5f}).z, -1, 1e-4f);
  EXPECT_NEAR(Ndc({0, 0, 200}).z, 1, 1e-3f);
  // A point 30° above the axis touches the top of the view.
  float d = 10;
  EXPECT_NEAR(Ndc({0, d * std::tan(30 * kDegToRad), d}).y, 1, 1e-4f);
  cam->fieldOfView = 90;
  EXPECT_NEAR(Ndc({0, d, d}).y, 1, 1e-4f);
  // Nonsense values are kept usable rather than producing NaNs.
  cam->nearClip = 0;
  cam->farClip = -1;
  cam->fieldOfView = 0;
  Vec3 p = Ndc({0, 0, 1});
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
}

TEST_F(CameraTest, DefaultsAndLayers) {
  EXPECT_EQ(cam->clearMode, Camera::ClearMode::SolidColor);
  EXPECT_EQ(cam->cullingMask, kEverything);
  EXPECT_EQ(cam->depth, 0);
  for (int layer : {0, 7, 31}) EXPECT_TRUE(cam->Sees(layer));
  cam->cullingMask = LayerBit(7);
  EXPECT_TRUE(cam->Sees(7));
  EXPECT_FALSE(cam->Sees(0));
  EXPECT_FALSE(cam->Sees(32));
  EXPECT_FALSE(cam->Sees(-1));
  EXPECT_EQ(LayerBit(-5), 1u);
  EXPECT_EQ(LayerBit(40), 1u << 31);
}

TEST(Material, ShaderPresets) {
  struct Case {
    const char* shader;
    bool unlit, vertexColors, sky;
    const char* stored;
  };
  for (auto c : {Case{"Standard", false, false, false, "Standard"},
                 Case{"Unlit/Color", true, false, false, "Unlit/Color"},
                 Case{"Unlit/VertexColor", true, true, false, "Unlit/VertexColor"},
                 Case{"VertexColor", false, true, false, "VertexColor"},
                 Case{"Sky", true, true, true, "Sky"},
                 Case{"Legacy Shaders/Whatever", false, false, false, "Standard"},
                 Case{"", false, false, false, "Standard"}}) {
    auto m = Material::FromShader(c.shader);
    EXPECT_EQ(m->unlit, c.unlit) << c.shader;
    EXPECT_EQ(m->vertexColors, c.vertexColors) << c.shader;
    EXPECT_EQ(m->sky, c.sky) << c.shader;
    EXPECT_EQ(m->shader, c.stored) << c.shader;
  }
}

TEST(Mat4, InverseUndoesATransform) {
  Mat4 m = Mat4::Trs({1, -2, 3}, Quat::Euler(10, 70, -30), {2, 0.5f, 3});
  Mat4 id = m.Inverse() * m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.At(r, c), r == c ? 1 : 0, 1e-5f);
  EXPECT_GT(m.Determinant3(), 0);
  EXPECT_LT(Mat4::Trs({}, {}, {-1, 1, 1}).Determinant3(), 0);  // a mirror
}

}  // namespace
}  // namespace pw
