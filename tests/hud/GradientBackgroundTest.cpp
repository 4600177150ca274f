// GradientBackground: the camera set-up, the gradient camera and the coloured quad it builds,
// the layer clamping, and the refusal to work without a camera.
#include <gtest/gtest.h>

#include <functional>

#include "hud/GradientBackground.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {
namespace {

using pw::Camera;
using pw::Color;

// Gives each test a world of its own with an in-memory database. The component does its work in
// the creation hooks, so the results can be read right after Build without running a frame.
class GradientBackgroundTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so log, db and world must stay in that
  // order: each one needs those before it. Quiet turns the echo off before the database gets the
  // log.
  GradientBackgroundTest() : db(Quiet(log)), world(pw::World::Config{}, db, log) {}
  static pw::Database Quiet(pw::Log& log) {
    log.SetEcho(false);
    return pw::Database::InMemory(log);
  }
  // Builds a scene holding one object "Main Camera" (with a camera at depth 2 seeing every
  // layer, unless withCamera is false) carrying the component as `configure` sets it up; the
  // creation hooks run after the build, as in the game.
  void Build(const std::function<void(GradientBackground&)>& configure, bool withCamera = true) {
    // The scene function is stored in the world, so it captures by value; a reference to a
    // parameter of Build would dangle once Build has returned.
    world.RegisterScene(0, {"Test", [=](pw::World& w) {
                              pw::SceneObject& o = w.CreateObject("Main Camera");
                              if (withCamera) o.Add<Camera>().depth = 2;
                              configure(o.Add<GradientBackground>());
                            }});
    world.LoadSceneNow(0);
  }
  Camera* Main() { return world.Find("Main Camera")->Get<Camera>(); }
  // Gives null when the object was not created, so a test can check for it before using the
  // camera.
  Camera* GradientCam() {
    pw::SceneObject* o = world.Find("Gradient Cam");
    return o ? o->Get<Camera>() : nullptr;
  }
  int Errors(const std::string& text) const {
    int n = 0;
    // Adds 1 for each line that has both the error level and exactly this text.
    for (const auto& l : log.Lines()) n += l.level == pw::LogLevel::Error && l.text == text;
    return n;
  }

  pw::Log log;
  pw::Database db;
  pw::World world;
};

TEST_F(GradientBackgroundTest, DefaultsPutTheQuadOnLayerSevenBehindTheCamera) {
  Build([](GradientBackground&) {});
  Camera* main = Main();
  EXPECT_EQ(main->clearMode, Camera::ClearMode::DepthOnly);
  // Layer 7 is bit 1 << 7 = 128. The main camera gives up just that bit, and the gradient camera
  // below sees nothing else.
  EXPECT_EQ(main->cullingMask, 0xFFFFFFFFu & ~128u);
  Camera* grad = GradientCam();
  ASSERT_NE(grad, nullptr);
  EXPECT_EQ(grad->cullingMask, 128u);
  // One below the main camera's depth of 2, so the gradient is drawn first and the scene goes over
  // it.
  EXPECT_EQ(grad->depth, 1);
  // Everything else stays at the camera defaults, which frame the quad.
  Camera defaults;
  EXPECT_EQ(grad->clearMode, defaults.clearMode);
  EXPECT_EQ(grad->backgroundColor, defaults.backgroundColor);
  // The quad stands at distance 1, so a near plane at 1 or beyond could cut it away.
  EXPECT_LT(grad->nearClip, 1.0f);
  // At distance 1 a view of 60 degrees reaches tan(30) = 0.577 up and down, which is the quad's
  // half height. A wider view would show space above and below it.
  EXPECT_LE(grad->fieldOfView, 60.0f);
  pw::SceneObject* plane = world.Find("Gradient Plane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Layer(), 7);
  // Neither object is moved or turned.
  for (const char* name : {"Gradient Cam", "Gradient Plane"}) {
    EXPECT_EQ(world.Find(name)->GetTransform().Position(), pw::Vec3{}) << name;
    EXPECT_EQ(world.Find(name)->GetTransform().Rotation(), pw::Quat{}) << name;
  }
}

TEST_F(GradientBackgroundTest, QuadCarriesTheColoursTopAndBottom) {
  const Color top{0.1f, 0.0f, 0.3f, 1}, bottom{0.9f, 0.4f, 0.2f, 1};
  Build([&](GradientBackground& g) {
    g.topColor = top;
    g.bottomColor = bottom;
    g.shader = "Unlit/VertexColor";
  });
  auto* r = world.Find("Gradient Plane")->Get<pw::MeshRenderer>();
  ASSERT_TRUE(r && r->mesh && r->material);
  const pw::Mesh& m = *r->mesh;
  ASSERT_EQ(m.positions.size(), 4u);
  // The corners run top left, top right, bottom left, bottom right, and the colours follow the
  // same order. The width of 200 at distance 1 goes far past the sides of the view.
  EXPECT_EQ(m.positions[0], (pw::Vec3{-100, 0.577f, 1}));
  EXPECT_EQ(m.positions[1], (pw::Vec3{100, 0.577f, 1}));
  EXPECT_EQ(m.positions[2], (pw::Vec3{-100, -0.577f, 1}));
  EXPECT_EQ(m.positions[3], (pw::Vec3{100, -0.577f, 1}));
  EXPECT_EQ(m.colors, (std::vector<Color>{top, top, bottom, bottom}));
  // Two triangles share the edge from 1 to 2 and turn the same way, so both face the same side.
  EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
  // The gradient exists only in the vertex colours, so the material has to use them, and lighting
  // must not change them.
  EXPECT_TRUE(r->material->vertexColors);
  EXPECT_TRUE(r->material->unlit);
  EXPECT_EQ(r->material->shader, "Unlit/VertexColor");
}

TEST_F(GradientBackgroundTest, ColoursAreTakenOnceAtCreation) {
  Build([](GradientBackground&) {});
  // The mesh was filled in the creation hook, so a later change to the component leaves the
  // default blue and white in place.
  world.Find("Main Camera")->Get<GradientBackground>()->topColor = Color::Red();
  auto* r = world.Find("Gradient Plane")->Get<pw::MeshRenderer>();
  EXPECT_EQ(r->mesh->colors[0], Color::Blue());
  EXPECT_EQ(r->mesh->colors[3], Color::White());
}

TEST_F(GradientBackgroundTest, LayerIsClampedIntoTheMask) {
  struct Case {
    int layer, used;
  };
  // A mask has 32 bits, so valid layers run from 0 to 31: -5 becomes 0, 40 becomes 31 and 12
  // stays.
  for (auto [layer, used] : {Case{-5, 0}, Case{40, 31}, Case{12, 12}}) {
    // The copy in the capture is needed because a structured binding cannot be captured directly
    // before C++20. Each round builds scene 0 anew, so the lookups below find new objects.
    Build([layer = layer](GradientBackground& g) { g.gradientLayer = layer; });
    uint32_t bit = 1u << used;
    // The clamped number is written back to the component, not just used for the masks.
    EXPECT_EQ(world.Find("Main Camera")->Get<GradientBackground>()->gradientLayer, used);
    EXPECT_EQ(Main()->cullingMask, ~bit) << layer;
    EXPECT_EQ(GradientCam()->cullingMask, bit) << layer;
    EXPECT_EQ(world.Find("Gradient Plane")->Layer(), used) << layer;
  }
}

TEST_F(GradientBackgroundTest, KeepsTheCamerasEarlierMaskBits) {
  // A camera that already hid layer 3 keeps hiding it; one at depth 0 gets a gradient at -1.
  world.RegisterScene(1, {"Masked", [](pw::World& w) {
                            pw::SceneObject& o = w.CreateObject("Main Camera");
                            o.Add<Camera>().cullingMask = ~(1u << 3);
                            o.Add<GradientBackground>();
                          }});
  world.LoadSceneNow(1);
  // The component clears its own bit and keeps the rest: bits 8 and 128 are both off, which gives
  // 0xFFFFFF77.
  EXPECT_EQ(Main()->cullingMask, ~((1u << 3) | (1u << 7)));
  EXPECT_EQ(GradientCam()->depth, -1);
}

TEST_F(GradientBackgroundTest, WithoutACameraOnlyTheErrorIsLogged) {
  Build([](GradientBackground&) {}, false);
  EXPECT_EQ(Errors("Must attach GradientBackground script to the camera"), 1);
  EXPECT_EQ(world.Find("Gradient Cam"), nullptr);
  EXPECT_EQ(world.Find("Gradient Plane"), nullptr);
  // Only the object made by the scene itself exists.
  EXPECT_EQ(world.Objects().size(), 1u);
}

}  // namespace
}  // namespace purrwagon
