// The windowed backend in a real window (run under Xvfb; skipped without a display): what the
// GL renderer draws, screen captures and their PNG files, and events becoming the world's input.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "WindowFixture.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

using SdlWindowTest = testing::WindowTest;
using testing::kClear;

TEST_F(SdlWindowTest, DrawsTheClearColourAndALabelWhereItIs) {
  const Rect labelRect{20, 20, 140, 60};
  probe->draw = [&](Gui& gui) {
    TextStyle s;
    s.fontSize = 40;
    gui.Label(labelRect, "HELLO", s);
  };
  Frame();
  EXPECT_EQ(world->ScreenWidth(), window->DrawableWidth());
  EXPECT_EQ(world->ScreenHeight(), window->DrawableHeight());
  Image img = Capture();
  ASSERT_EQ(img.width, window->DrawableWidth());
  EXPECT_TRUE(Near(img.At(300, 220), kClear)) << "clear colour";
  EXPECT_TRUE(Near(img.At(5, 5), kClear));
  EXPECT_GT(BrightIn(img, labelRect), 300) << "white text inside the label";
  EXPECT_EQ(BrightIn(img, {170, 0, 150, 240}), 0) << "nothing right of the label";
  EXPECT_EQ(BrightIn(img, {0, 100, 320, 140}), 0) << "nothing below it";
  EXPECT_LE(window->Renderer().LastStats().drawCalls, 2);  // one batch of glyphs
}

TEST_F(SdlWindowTest, CamerasMasksAndDepthOrder) {
  // A red box straight ahead on layer 0 and a green one on layer 3 that this camera ignores.
  camera->cullingMask = ~(1u << 3);
  camera->GetTransform().SetPosition({0, 0, -5});
  auto box = std::make_shared<Mesh>(meshes::Box({2, 2, 2}));
  auto red = Material::FromShader("Unlit/Color");
  red->color = Color::Red();
  world->CreateObject("Red").Add<MeshRenderer>(box, red);
  SceneObject& green = world->CreateObject("Green");
  auto g = Material::FromShader("Unlit/Color");
  g->color = {0, 1, 0, 1};
  green.Add<MeshRenderer>(box, g);
  green.GetTransform().SetPosition({0, 0, -2});
  green.SetLayer(3);
  Frame();
  Image img = Capture();
  EXPECT_TRUE(Near(img.At(160, 120), Color::Red())) << "the box, not the hidden layer";
  EXPECT_TRUE(Near(img.At(5, 5), kClear));

  // A second camera drawn later that clears only depth sees layer 3: green on top of red.
  SceneObject& second = world->CreateObject("Second");
  Camera& cam2 = second.Add<Camera>();
  cam2.clearMode = Camera::ClearMode::DepthOnly;
  cam2.cullingMask = 1u << 3;
  cam2.depth = 5;
  second.GetTransform().SetPosition({0, 0, -5});
  Frame();
  img = Capture();
  EXPECT_TRUE(Near(img.At(160, 120), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(img.At(5, 5), kClear)) << "the first camera's clear survives";
  // Drawn first instead, the first camera's solid clear wipes it out.
  cam2.depth = -5;
  Frame();
  EXPECT_TRUE(Near(Capture().At(160, 120), Color::Red()));
}

TEST_F(SdlWindowTest, PngCaptureIsScaleTimesTheWindow) {
  probe->draw = [](Gui& gui) {
    TextStyle s;
    s.fontSize = 30;
    gui.Label({0, 0, 320, 240}, "PNG", s);
  };
  Frame();
  fs::path dir = fs::path(::testing::TempDir()) / "pw-shot";
  fs::create_directories(dir);
  fs::path file = dir / "shot.png";
  ASSERT_TRUE(window->Screenshot(UniqueFd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)),
                                 file.string(), 2));
  ASSERT_TRUE(window->WaitForScreenshots());
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 2 * window->DrawableWidth());
  EXPECT_EQ(h, 2 * window->DrawableHeight());
  // Opaque everywhere, even where the text was blended.
  bool opaque = true;
  for (int i = 0; i < w * h; ++i) opaque = opaque && px[i * 4 + 3] == 255;
  EXPECT_TRUE(opaque);
  stbi_image_free(px);
  fs::remove_all(dir);
}

// A capture bigger than the window is drawn a tile a frame over the next frames, from the frame
// as it was when asked for; one of the window's size is the next frame as shown.
TEST_F(SdlWindowTest, CapturesDoNotStopTheGameAndShowTheFrameAskedFor) {
  auto red = Material::FromShader("Unlit/Color");
  red->color = Color::Red();
  SceneObject& box = world->CreateObject("Box");
  box.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({1, 1, 1})), red);
  box.GetTransform().SetPosition({0, 0, 4});
  Frame();
  fs::path dir = fs::path(::testing::TempDir()) / "pw-shots";
  fs::create_directories(dir);
  const fs::path big = dir / "big.png", shown = dir / "shown.png";
  auto open = [](const fs::path& file) {
    return UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  };
  ASSERT_TRUE(window->Screenshot(open(big), big.string(), 2));
  ASSERT_TRUE(window->Screenshot(open(shown), shown.string(), 1));
  box.GetTransform().SetPosition({0, 50, 4});  // out of view from now on
  Frame();
  EXPECT_EQ(fs::file_size(big), 0u) << "three of the four tiles are still to come";
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_TRUE(window->WaitForScreenshots());
  auto centre = [](const fs::path& file, int scale) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    EXPECT_NE(px, nullptr);
    if (!px) return Color{};
    const unsigned char* c = px + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    Color out{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
    EXPECT_EQ(w, 320 * scale);
    stbi_image_free(px);
    return out;
  };
  EXPECT_TRUE(Near(centre(big, 2), Color::Red())) << "the box where it was when asked";
  EXPECT_TRUE(Near(centre(shown, 1), kClear)) << "the next frame, the box gone";
  fs::remove_all(dir);
}

TEST_F(SdlWindowTest, LargeCapturesAreTiledSeamlessly) {
  const Rect labelRect{200, 150, 110, 80};  // bottom right: lands in a later tile
  probe->draw = [&](Gui& gui) {
    TextStyle s;
    s.fontSize = 40;
    gui.Label(labelRect, "XY", s);
  };
  camera->GetTransform().SetPosition({0, 0, -5});
  auto red = Material::FromShader("Unlit/Color");
  red->color = Color::Red();
  // A bar across the whole view and a tilted box, both crossing the seams between tiles.
  world->CreateObject("Bar").Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({20, 0.5f, 1})),
                                               red);
  SceneObject& tilted = world->CreateObject("Tilted");
  tilted.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({1.5f, 1.5f, 1.5f})), red);
  tilted.GetTransform().SetPosition({-1.2f, -0.8f, 0});
  tilted.GetTransform().SetRotation(Quat::Euler(20, 30, 45));
  Frame();
  Image small = Capture(1);
  const int k = 18;  // 5760 × 4320: wider and taller than one 4096 tile
  Image big = Capture(k);
  ASSERT_EQ(big.width, small.width * k);
  ASSERT_EQ(big.height, small.height * k);
  // Every sampled pixel of the big capture matches the small one at the same place.
  int mismatches = 0, samples = 0;
  for (int y = 2; y < small.height - 2; y += 3)
    for (int x = 2; x < small.width - 2; x += 3) {
      Color a = small.At(x, y), b = big.At(x * k + k / 2, y * k + k / 2);
      if (labelRect.Contains(static_cast<float>(x), static_cast<float>(y))) continue;  // glyphs
      bool edge = false;  // skip pixels next to an edge, where the two resolutions differ
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || !Near(small.At(x + dx, y + dy), a, 0.1f);
      if (edge) continue;
      ++samples;
      mismatches += !Near(a, b, 0.1f);
    }
  EXPECT_GT(samples, 3000);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(
      BrightIn(big, {labelRect.x * k, labelRect.y * k, labelRect.width * k, labelRect.height * k}),
      300 * k * k / 2);
}

// The capture drawn a band of tiles at a time over the coming frames and streamed into the PNG
// holds the picture the capture drawn at once does.
TEST_F(SdlWindowTest, CapturesStreamedOverFramesMatchTheOneDrawnAtOnce) {
  probe->draw = [](Gui& gui) {
    TextStyle s;
    // Big enough that the enlarged text's atlas goes up over several frames.
    s.fontSize = 90;
    gui.Label({150, 120, 170, 110}, "XY", s);  // across the seams of the bottom right tiles
  };
  camera->GetTransform().SetPosition({0, 0, -5});
  auto red = Material::FromShader("Unlit/Color");
  red->color = Color::Red();
  SceneObject& tilted = world->CreateObject("Tilted");
  tilted.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({1.5f, 1.5f, 1.5f})), red);
  tilted.GetTransform().SetRotation(Quat::Euler(20, 30, 45));
  Frame();
  const int k = 3;  // many tiles in several bands
  fs::path dir = fs::path(::testing::TempDir()) / "pw-streamed";
  fs::create_directories(dir);
  const fs::path file = dir / "streamed.png";
  ASSERT_TRUE(window->Screenshot(UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)),
                                 file.string(), k));
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_TRUE(window->WaitForScreenshots());
  Image atOnce = Capture(k);  // after: its text's atlas would be up already
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, atOnce.width);
  ASSERT_EQ(h, atOnce.height);
  int differing = 0;
  for (int i = 0; i < w * h * 4; ++i)
    differing += std::abs(px[i] - atOnce.rgba[static_cast<size_t>(i)]) > 8;
  stbi_image_free(px);
  EXPECT_LE(differing, w * h / 1000) << "no more than the odd pixel on an edge";
  fs::remove_all(dir);
}

TEST_F(SdlWindowTest, MultisampledEdgesAreSmoothInTheCaptureToo) {
  // Pixels neither the clear colour nor red: the blended edges of a red box, which only
  // multisampling makes.
  auto blended = [](const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        n += !Near(img.At(x, y), kClear, 0.03f) && !Near(img.At(x, y), Color::Red(), 0.03f);
    return n;
  };
  camera->GetTransform().SetPosition({0, 0, -5});
  auto red = Material::FromShader("Unlit/Color");
  red->color = Color::Red();
  SceneObject& tilted = world->CreateObject("Tilted");
  tilted.Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({2, 2, 2})), red);
  tilted.GetTransform().SetRotation(Quat::Euler(0, 0, 30));
  Frame();
  EXPECT_EQ(window->Samples(), 0) << "no multisampling on a renderer that draws on the CPU";
  Image hard = Capture();
  EXPECT_EQ(blended(hard), 0);

  // Asked for on this renderer too, the window gets 4 samples, and the capture resolves them.
  window.reset();
  SdlWindow::Config c;
  c.width = 320;
  c.height = 240;
  c.fpsCap = 0;
  c.samplesInSoftware = true;
  window = std::make_unique<SdlWindow>(c, log);
  ASSERT_TRUE(window->Ok());
  EXPECT_EQ(window->Samples(), 4);
  Frame();
  Image smooth = Capture();
  EXPECT_TRUE(Near(smooth.At(160, 120), Color::Red())) << "the box itself";
  EXPECT_TRUE(Near(smooth.At(5, 5), kClear));
  EXPECT_GT(blended(smooth), 100) << "its edges blend into the background";
  const Image big = Capture(2);  // enlarged captures are single-sampled, and still work
  EXPECT_TRUE(Near(big.At(320, 240), Color::Red()));
}

TEST_F(SdlWindowTest, EventsBecomeTheWorldsInput) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_r;
  SDL_PushEvent(&e);
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_TRUE(world->Input().GetKeyDown(Key::R));
  EXPECT_TRUE(world->Input().GetKeyDown(Key::Space));
  EXPECT_FALSE(world->Input().GetKeyDown(Key::Return));

  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 50;
  SDL_PushEvent(&m);
  Frame();
  ASSERT_EQ(world->Input().TouchCount(), 1);
  EXPECT_EQ(world->Input().GetTouch(0).id, 0);
  EXPECT_TRUE(world->Input().PointerDown());
  float sx = static_cast<float>(window->DrawableWidth()) / 320;
  EXPECT_NEAR(world->Input().PointerPosition().x, 100 * sx, 1);

  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  SDL_PushEvent(&f);
  Frame();
  bool finger = false;
  for (const auto& t : world->Input().Touches()) finger = finger || (t.id >= 1 && t.id <= 9);
  EXPECT_TRUE(finger) << "a finger is touch 1 … 9";

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(window->PollEvents(*world));
}

// A gamepad's buttons arrive as the keys the screens answer, marked as the gamepad's.
TEST_F(SdlWindowTest, GamepadButtonsBecomeKeysFromTheGamepad) {
  struct Case {
    Uint8 button;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {Key::Left}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {Key::Right}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {Key::Up}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Key::Down}},
      {SDL_CONTROLLER_BUTTON_A, {Key::Space, Key::Return}},
      {SDL_CONTROLLER_BUTTON_B, {Key::Escape}},
      {SDL_CONTROLLER_BUTTON_X, {Key::R}},
      {SDL_CONTROLLER_BUTTON_Y, {Key::C, Key::L}},
      {SDL_CONTROLLER_BUTTON_START, {Key::P}},
  };
  for (const Case& c : cases) {
    world->Input().KeyDown(Key::F12);  // the keyboard was last, until the button
    Frame();
    world->Input().KeyUp(Key::F12);
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = c.button;
    SDL_PushEvent(&e);
    Frame();
    for (Key k : c.keys) EXPECT_TRUE(world->Input().GetKeyDown(k)) << KeyName(k);
    EXPECT_EQ(world->Input().LastDevice(), InputDevice::Gamepad) << int(c.button);
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    Frame();
    for (Key k : c.keys) EXPECT_FALSE(world->Input().GetKey(k)) << KeyName(k);
  }
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&k);
  Frame();
  EXPECT_TRUE(world->Input().GetKeyDown(Key::Backspace));
  EXPECT_EQ(world->Input().LastDevice(), InputDevice::Keyboard);
}

TEST_F(SdlWindowTest, ResizingTheWindowResizesTheWorld) {
  Frame();
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 400, 300);
  for (int i = 0; i < 20 && world->ScreenWidth() != window->DrawableWidth(); ++i) {
    SDL_Delay(10);
    Frame();
  }
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world->ScreenWidth(), window->DrawableWidth());
  EXPECT_EQ(world->ScreenHeight(), window->DrawableHeight());
  EXPECT_EQ(Capture().width, window->DrawableWidth());
}

TEST_F(SdlWindowTest, TheShadersRunOnGles3Too) {
  SdlWindow::Config c;
  c.width = 320;
  c.height = 240;
  c.gles = true;
  window.reset();
  window = std::make_unique<SdlWindow>(c, log);
  if (!window->Ok()) GTEST_SKIP() << "no GLES 3.0 context on this display";
  EXPECT_TRUE(window->Gles());
  camera->GetTransform().SetPosition({0, 0, -5});
  auto lit = Material::Make(Color::Red(), textures::kPanel);  // lit and textured
  world->CreateObject("Box").Add<MeshRenderer>(std::make_shared<Mesh>(meshes::Box({2, 2, 2})), lit);
  probe->draw = [](Gui& gui) {
    TextStyle s;
    s.fontSize = 40;
    gui.Label({20, 20, 140, 60}, "ES", s);
  };
  Frame();
  Image img = Capture();
  EXPECT_TRUE(Near(img.At(5, 230), kClear));
  Color centre = img.At(160, 120);
  EXPECT_GT(centre.r, centre.b) << "the lit red box";
  EXPECT_GT(BrightIn(img, {20, 20, 140, 60}), 100);
}

TEST_F(SdlWindowTest, TheFrameCapPacesTheClock) {
  SdlWindow::Config c;
  c.width = 64;
  c.height = 64;
  c.fpsCap = 50;
  window.reset();
  window = std::make_unique<SdlWindow>(c, log);
  ASSERT_TRUE(window->Ok());
  window->NextDeltaTime();
  float total = 0;
  for (int i = 0; i < 10; ++i) total += window->NextDeltaTime();
  EXPECT_GE(total, 10 * 0.02f * 0.95f);  // never faster than the cap
}

}  // namespace
}  // namespace pw
