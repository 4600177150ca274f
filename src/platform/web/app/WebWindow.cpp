#include "platform/web/app/WebWindow.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/World.hpp"

namespace pw {

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr float kFirstFrameSeconds = 1.0f / 60;
constexpr float kLongestFrameSeconds = 0.25f;
}  // namespace

WebWindow::WebWindow(SdlWindow::Config config, Log& log) {
  config.fpsCap = 0;   // the browser's animation frames pace the game
  config.gles = true;  // WebGL 2 is GLES 3.0
  window_ = std::make_unique<SdlWindow>(std::move(config), log);
  if (window_->Ok()) FitCanvas();
}

void WebWindow::BackingSize(double cssW, double cssH, double pixelRatio, int* w, int* h) {
  double ratio = std::min(pixelRatio > 0 ? pixelRatio : 1.0, kMaxPixelRatio);
  const double pixels = cssW * cssH * ratio * ratio;
  if (pixels > kMaxPixels) ratio *= std::sqrt(kMaxPixels / pixels);
  *w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  *h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
}

// SDL sizes the canvas at the full device pixel ratio on a resize; this runs before every
// frame's events and puts the capped size in place, and the SdlWindow then reads the drawable
// size from the canvas as after any resize.
void WebWindow::FitCanvas() {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
      cssW < 1 || cssH < 1)
    return;
  int want[2], have[2];
  BackingSize(cssW, cssH, emscripten_get_device_pixel_ratio(), &want[0], &want[1]);
  emscripten_get_canvas_element_size(kCanvas, &have[0], &have[1]);
  if (want[0] == have[0] && want[1] == have[1]) return;
  emscripten_set_canvas_element_size(kCanvas, want[0], want[1]);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = static_cast<int>(cssW);
  resized.window.data2 = static_cast<int>(cssH);
  SDL_PushEvent(&resized);
}

bool WebWindow::PollEvents(World& world) {
  EmscriptenVisibilityChangeEvent visibility{};
  const bool hidden = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
                      visibility.hidden;
  if (hidden_ && !hidden) restartClock_ = true;  // the time away is not game time
  hidden_ = hidden;
  FitCanvas();
  return window_->PollEvents(world);
}

void WebWindow::Present(World& world) {
  window_->Present(world);
  // The launch scene (build index 0) shows for one frame while the game proper is prepared.
  if (!announced_ && world.ActiveSceneIndex() != 0) {
    announced_ = true;
    EM_ASM({
      if (Module.onFirstGameFrame) Module.onFirstGameFrame();
    });
  }
}

float WebWindow::NextDeltaTime() {
  const double now = emscripten_get_now();
  float dt = static_cast<float>((now - lastFrameMs_) / 1000.0);
  if (std::exchange(restartClock_, false)) dt = kFirstFrameSeconds;
  lastFrameMs_ = now;
  return std::clamp(dt, 0.0f, kLongestFrameSeconds);
}

bool WebWindow::Screenshot(const std::string& path, int scale) {
  return window_->Screenshot(path, scale);
}

}  // namespace pw
