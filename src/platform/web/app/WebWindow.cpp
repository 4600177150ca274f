#include "platform/web/app/WebWindow.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <utility>

#include "platform/world/World.hpp"

namespace pw {

namespace {
constexpr float kFirstFrameSeconds = 1.0f / 60;
constexpr float kLongestFrameSeconds = 0.25f;
}  // namespace

WebWindow::WebWindow(SdlWindow::Config config, Log& log) {
  config.fpsCap = 0;   // the browser's animation frames pace the game
  config.gles = true;  // WebGL 2 is GLES 3.0
  config.readBackLater = false;
  window_ = std::make_unique<SdlWindow>(std::move(config), log);
  emscripten_set_visibilitychange_callback(this, false, &WebWindow::OnVisibilityChange);
}

WebWindow::~WebWindow() {
  emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
}

EM_BOOL WebWindow::OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event,
                                      void* self) {
  if (event->hidden) static_cast<WebWindow*>(self)->wentHidden_ = true;
  return false;  // the page's own listeners hear it too
}

bool WebWindow::PollEvents(World& world) {
  EmscriptenVisibilityChangeEvent visibility{};
  const bool hiddenNow =
      emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
      visibility.hidden;
  // A browser runs no frames for a hidden page, so the first frame after it shows again may be
  // the first to hear of it: that frame is a hidden one, and the game pauses as it would have.
  const bool hidden = hiddenNow || std::exchange(wentHidden_, false);
  if (hidden_ && !hidden) restartClock_ = true;  // the time away is not game time
  hidden_ = hidden;
  frameStartMs_ = emscripten_get_now();
  return window_->PollEvents(world);
}

void WebWindow::Present(World& world) {
  window_->Present(world);
  // The browser's animation frames pace the game: the work is from the events to the present.
  if (frameStartMs_ >= 0) {
    const double now = emscripten_get_now();
    window_->AddFrameWork((now - frameStartMs_) / 1000.0, now / 1000.0);
  }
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
