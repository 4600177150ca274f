// What the GL renderer makes of a scene, read back from a real window (under Xvfb): instanced
// balls, fog, blob shadows, the sky, culling, edited meshes, mirrored objects and tinted
// pictures.
#include <gtest/gtest.h>

#include <memory>

#include "WindowFixture.hpp"
#include "platform/render/BlobShadow.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace pw {
namespace {

using testing::kClear;

class GlRendererTest : public testing::WindowTest {
 protected:
  // The camera 10 units up, looking straight down at the origin (+x on screen's left).
  void LookDown() {
    camera->GetTransform().SetPosition({0, 10, 0});
    camera->GetTransform().SetRotation(Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
  }
  SceneObject& Add(const char* name, const Mesh& mesh, std::shared_ptr<Material> m, Vec3 at = {}) {
    SceneObject& o = world->CreateObject(name);
    o.Add<MeshRenderer>(std::make_shared<Mesh>(mesh), std::move(m));
    o.GetTransform().SetPosition(at);
    return o;
  }
  static std::shared_ptr<Material> Unlit(Color c) {
    auto m = Material::FromShader("Unlit/Color");
    m->color = c;
    return m;
  }
  static float Lum(const Image& img, int x, int y) { return Luminance(img.At(x, y)); }
};

TEST_F(GlRendererTest, InstancedBallsAreOneDrawCallAndLandWhereTheyAre) {
  LookDown();
  auto ball = std::make_shared<Mesh>(meshes::Sphere(0.4f, true));
  auto yellow = Unlit(Color::Yellow());
  for (int i = 0; i < 30; ++i) {
    SceneObject& b = world->CreateObject("Ball");
    auto& r = b.Add<MeshRenderer>(ball, yellow);
    r.instanced = true;
    b.GetTransform().SetPosition({-4.5f + (i % 10), 0, -1.0f + static_cast<float>(i / 10)});
  }
  Frame();
  EXPECT_EQ(window->Renderer().LastStats().drawCalls, 1);
  EXPECT_EQ(window->Renderer().LastStats().triangles, 30 * 112);
  Image img = Capture();
  // The ball at world x = -4.5 (the row's first) is on the right of the picture, the last on
  // the left; between two balls the background shows.
  int yellowLeft = 0, yellowRight = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (Near(img.At(x, y), Color::Yellow(), 0.05f)) (x < 160 ? yellowLeft : yellowRight)++;
  EXPECT_GT(yellowLeft, 100);
  EXPECT_GT(yellowRight, 100);
  EXPECT_TRUE(Near(img.At(5, 5), kClear));
}

TEST_F(GlRendererTest, FogFadesDistantSurfacesToTheFogColour) {
  camera->fog = true;
  camera->fogColor = {1, 0, 1, 1};
  camera->fogStart = 5;
  camera->fogEnd = 20;
  auto white = Unlit(Color::White());
  Add("Near", meshes::Box({1, 1, 0.1f}), white, {1.5f, 0, 3});
  Add("Far", meshes::Box({8, 8, 0.1f}), white, {-10, 0, 40});
  Frame();
  Image img = Capture();
  // Near box (left of centre, +x is left) keeps its white; the far one is all fog.
  Vec3 nearNdc =
      (camera->ProjectionMatrix(320.0f / 240) * camera->ViewMatrix()).TransformPoint({1.5f, 0, 3});
  int nx = static_cast<int>((nearNdc.x * 0.5f + 0.5f) * img.width);
  EXPECT_TRUE(Near(img.At(nx, 120), Color::White(), 0.05f));
  Vec3 farNdc =
      (camera->ProjectionMatrix(320.0f / 240) * camera->ViewMatrix()).TransformPoint({-10, 0, 40});
  int fx = static_cast<int>((farNdc.x * 0.5f + 0.5f) * img.width);
  EXPECT_TRUE(Near(img.At(fx, 120), {1, 0, 1, 1}, 0.05f));
}

TEST_F(GlRendererTest, BallsCastSoftShadowsOnTheGroundBelow) {
  LookDown();
  Light& sun = world->CreateObject("Sun").Add<Light>();
  sun.GetTransform().SetRotation(Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
  Add("Ground", meshes::Quad(40, 40), Material::Make(Color::White()));
  SceneObject& ball = Add("Ball", meshes::Sphere(0.3f, true), Unlit(Color::Red()), {3, 1.5f, 0});
  ball.Add<BlobShadow>();
  Frame();
  Image img = Capture();
  auto screen = [&](Vec3 p) {
    Vec3 n = (camera->ProjectionMatrix(320.0f / 240) * camera->ViewMatrix()).TransformPoint(p);
    return std::pair{static_cast<int>((n.x * 0.5f + 0.5f) * img.width),
                     static_cast<int>((0.5f - n.y * 0.5f) * img.height)};
  };
  // Seen from above, the ground straight under the ball shows beside the (nearer, so larger
  // and further out) ball, darkened by its shadow; open ground elsewhere is not.
  auto [gx, gy] = screen({3, 0, 0});
  auto [ox, oy] = screen({-3, 0, 0});
  EXPECT_LT(Lum(img, gx, gy), 0.7f * Lum(img, ox, oy)) << "a blob shadow under the ball";
  EXPECT_GT(Lum(img, ox, oy), 0.9f);
  // The ball itself does not darken in its own shadow.
  auto [bx, by] = screen({3, 1.5f, 0});
  EXPECT_TRUE(Near(img.At(bx, by), Color::Red(), 0.1f));
}

// A renderer with a distant stand-in: the camera draws the near mesh within reach, the
// stand-in beyond, and a blob shadow lies on whichever it draws (here the stand-in is a metre
// higher, so a shadow laid on the near mesh would be buried under it).
TEST_F(GlRendererTest, FarCamerasDrawTheDistantStandInAndShadowOnIt) {
  Light& sun = world->CreateObject("Sun").Add<Light>();
  sun.GetTransform().SetRotation(Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
  SceneObject& ground = Add("Ground", meshes::Quad(20, 20), Material::Make(Color::White()));
  auto& drawn = *ground.Get<MeshRenderer>();
  drawn.mesh->SetColor(Color::Red());
  drawn.material->vertexColors = true;
  Mesh standIn = meshes::Quad(20, 20);
  for (Vec3& p : standIn.positions) p.y = 1;
  standIn.SetColor({0, 1, 0, 1});
  drawn.distantMesh = std::make_shared<Mesh>(standIn);
  drawn.distantBeyond = 10;  // from the ground's bounds, which reach 14.1 from its centre
  SceneObject& ball = Add("Ball", meshes::Sphere(1, true), Unlit(Color::Blue()), {0, 3.5f, 0});
  ball.Add<BlobShadow>();
  // Seen from 45° above, the ground under the ball shows below the ball in the picture.
  for (float away : {10.0f, 30.0f}) {
    SCOPED_TRACE(::testing::Message() << "camera " << away << " up and back");
    camera->GetTransform().SetPosition({0, away, -away});
    camera->GetTransform().SetRotation(Quat::LookRotation(Normalized({0, -1, 1}), {0, 1, 0}));
    camera->farClip = 200;
    Frame();
    Image img = Capture();
    const float groundY = away > 20 ? 1.0f : 0.0f;
    auto at = [&](Vec3 p) {
      Vec3 n = (camera->ProjectionMatrix(320.0f / 240) * camera->ViewMatrix()).TransformPoint(p);
      return img.At(static_cast<int>((n.x * 0.5f + 0.5f) * img.width),
                    static_cast<int>((0.5f - n.y * 0.5f) * img.height));
    };
    const Color open = at({-3, groundY, 3});
    EXPECT_GT(away > 20 ? open.g - open.r : open.r - open.g, 0.5f)
        << "near: the red mesh; far: the green stand-in";
    EXPECT_LT(Luminance(at({0, groundY, 0})), 0.7f * Luminance(open))
        << "the shadow on the ground drawn";
  }
}

TEST_F(GlRendererTest, SkyFollowsTheCameraAndStaysBehindEverything) {
  auto sky = Material::FromShader("Sky");
  Mesh dome = meshes::Sphere(50, 12, 8);
  // Seen from inside: flip the winding so that the inner faces face the camera.
  for (size_t t = 0; t < dome.indices.size(); t += 3)
    std::swap(dome.indices[t + 1], dome.indices[t + 2]);
  dome.SetColor({0, 1, 0, 1});
  Add("Dome", dome, sky);
  Add("Box", meshes::Box({1, 1, 1}), Unlit(Color::Red()), {0, 0, 4});
  camera->farClip = 10;  // the dome lies far beyond the far plane, yet it shows
  camera->GetTransform().SetPosition({0, 0, -100});
  Add("Box2", meshes::Box({1, 1, 1}), Unlit(Color::Red()), {0, 0, -96});
  Frame();
  Image img = Capture();
  EXPECT_TRUE(Near(img.At(5, 5), {0, 1, 0, 1})) << "the dome, drawn around the camera";
  EXPECT_TRUE(Near(img.At(160, 120), Color::Red())) << "a box in front of the sky";
}

// An additive surface adds its colour to what lies behind it (green on red makes yellow) and
// hides nothing behind it; one that faces the camera shows even when placed edge-on to it.
TEST_F(GlRendererTest, AdditiveSurfacesAddAndCameraFacingOnesTurnToTheCamera) {
  Add("Back", meshes::Box({4, 4, 0.1f}), Unlit(Color::Red()), {0, 0, 6});
  auto glow = Unlit({0, 1, 0, 1});
  glow->additive = true;
  glow->faceCamera = true;
  glow->doubleSided = true;
  Mesh sprite = meshes::Quad(1, 1);  // turned into the x-y plane, the plane that faces the camera
  for (auto& p : sprite.positions) p = {p.x, p.z, 0};
  // Turned edge-on to the camera: without facing it, it would not show at all.
  Add("Glow", sprite, glow, {0, 0, 4}).GetTransform().SetRotation(Quat::Euler(0, 90, 0));
  Frame();
  Image img = Capture();
  EXPECT_TRUE(Near(img.At(160, 120), {1, 1, 0, 1}, 0.05f)) << "red plus green";
  EXPECT_TRUE(Near(img.At(160, 80), Color::Red(), 0.05f)) << "the back beside the glow";
}

TEST_F(GlRendererTest, OnlyWhatTheCameraSeesIsDrawn) {
  auto red = Unlit(Color::Red());
  Add("Ahead", meshes::Box({1, 1, 1}), red, {0, 0, 5});
  Add("Behind", meshes::Box({1, 1, 1}), red, {0, 0, -5});
  Add("FarAway", meshes::Box({1, 1, 1}), red, {0, 0, 5000});
  SceneObject& hidden = Add("Disabled", meshes::Box({1, 1, 1}), red, {0, 2, 5});
  hidden.Get<MeshRenderer>()->enabled = false;
  SceneObject& inactive = Add("Inactive", meshes::Box({1, 1, 1}), red, {0, -2, 5});
  inactive.SetActive(false);
  Frame();
  EXPECT_EQ(window->Renderer().LastStats().triangles, 12);
  EXPECT_EQ(window->Renderer().LastStats().drawCalls, 1);
}

TEST_F(GlRendererTest, EditedMeshesAndMirroredObjectsDrawCorrectly) {
  auto vc = Material::FromShader("Unlit/VertexColor");
  SceneObject& box = Add("Box", meshes::Box({2, 2, 2}), vc, {0, 0, 5});
  Mesh& mesh = *box.Get<MeshRenderer>()->mesh;
  mesh.SetColor(Color::Red());
  Frame();
  EXPECT_TRUE(Near(Capture().At(160, 120), Color::Red()));
  mesh.SetColor({0, 0, 1, 1});  // SetColor bumps the version: uploaded again
  Frame();
  EXPECT_TRUE(Near(Capture().At(160, 120), {0, 0, 1, 1}));
  // Mirrored by a negative scale, the box still shows its outside.
  box.GetTransform().SetLocalScale({-1, 1, 1});
  Frame();
  EXPECT_TRUE(Near(Capture().At(160, 120), {0, 0, 1, 1}));
}

TEST_F(GlRendererTest, PicturesAreTintedByTheGuiColourAndButtonsHaveTheirLooks) {
  probe->draw = [](Gui& gui) {
    gui.color = {1, 0, 0, 1};
    gui.DrawTexture({0, 0, 100, 100}, "white");
    gui.color = Color::White();
    TextStyle s;
    s.fontSize = 20;
    gui.Button({120, 0, 160, 60}, "PLAY", s);  // a panel with its text
    gui.Button({120, 120, 160, 60}, "", s);    // an invisible hit area
    gui.DrawTexture({0, 150, 60, 60}, "no such picture");
  };
  Frame();
  Image img = Capture();
  EXPECT_TRUE(Near(img.At(50, 50), Color::Red()));
  EXPECT_FALSE(Near(img.At(200, 30), kClear, 0.05f)) << "the text button's panel";
  EXPECT_TRUE(Near(img.At(200, 150), kClear)) << "the empty button draws nothing";
  EXPECT_TRUE(Near(img.At(30, 180), kClear));
  int warnings = 0;
  for (const auto& l : log.Lines())
    warnings += l.level == LogLevel::Warning && l.text.find("no such picture") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  Frame();  // logged once, not every frame
  for (const auto& l : log.Lines())
    warnings -= l.level == LogLevel::Warning && l.text.find("no such picture") != std::string::npos;
  EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace pw
