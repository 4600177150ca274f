#include "platform/web/app/WebWindow.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <utility>

#include "platform/core/World.hpp"

namespace pw {

namespace {
constexpr float kFirstFrameSeconds = 1.0f / 60;
constexpr float kLongestFrameSeconds = 0.25f;
}  // namespace

WebWindow::WebWindow(SdlWindow::Config config, Log& log) {
  config.fpsCap = 0;   // the browser's animation frames pace the game
  config.gles = true;  // WebGL 2 is GLES 3.0
  window_ = std::make_unique<SdlWindow>(std::move(config), log);
}

bool WebWindow::PollEvents(World& world) {
  EmscriptenVisibilityChangeEvent visibility{};
  const bool hidden = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
                      visibility.hidden;
  if (hidden_ && !hidden) restartClock_ = true;  // the time away is not game time
  hidden_ = hidden;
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

bool WebWindow::Screenshot(UniqueFd file, const std::string& path, int scale) {
  return window_->Screenshot(std::move(file), path, scale);
}

}  // namespace pw
