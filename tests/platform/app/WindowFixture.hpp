// A real window for tests (under Xvfb; skipped without a display): a world of 320 × 240 with
// one camera clearing to kClear, a probe that draws the test's GUI, and frame and capture
// helpers.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "StrictMessages.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/world/World.hpp"

namespace pw::testing {

// Draws whatever the test puts in `draw` in every GUI pass.
class GuiProbe final : public Component {
 public:
  std::function<void(Gui&)> draw;
  void OnGui(Gui& gui) override {
    if (draw) draw(gui);
  }
};

constexpr Color kClear{0.2f, 0.4f, 0.6f, 1};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !SdlWindow::DisplayAvailable())
      GTEST_SKIP() << "no display (the CI runs these under xvfb-run): " << SDL_GetError();
    log.SetEcho(false);
    db = std::make_unique<Database>(Database::InMemory(log));
    world = std::make_unique<World>(World::Config{320, 240}, *db, log);
    testing::FailOnUnhandledMessages(*world);
    SdlWindow::Config c;
    c.width = 320;
    c.height = 240;
    c.fpsCap = 0;
    window = std::make_unique<SdlWindow>(c, log);
    ASSERT_TRUE(window->Ok());
    SceneObject& cam = world->CreateObject("Camera");
    camera = &cam.Add<Camera>();
    camera->backgroundColor = kClear;
    probe = &cam.Add<GuiProbe>();
  }
  void TearDown() override {
    window.reset();
    world.reset();
  }
  // One whole frame: events, the world's frame, the picture.
  void Frame() {
    ASSERT_TRUE(window->PollEvents(*world));
    world->Frame(1.0f / 60);
    window->Present(*world);
  }
  Image Capture(int scale = 1) {
    return window->Renderer().Capture(*world, window->DrawableWidth(), window->DrawableHeight(),
                                      scale);
  }
  static bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
  }
  // Pixels of the image inside `r` brighter than `lum`.
  static int BrightIn(const Image& img, Rect r, float lum = 0.8f) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        n += Luminance(img.At(x, y)) > lum;
    return n;
  }

  Log log;
  std::unique_ptr<Database> db;
  std::unique_ptr<World> world;
  std::unique_ptr<SdlWindow> window;
  Camera* camera = nullptr;
  GuiProbe* probe = nullptr;
};

}  // namespace pw::testing
