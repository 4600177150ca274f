// The browser's window and frame loop.
#include "platform/app/Host.hpp"

#include <emscripten.h>

#include <cstdio>

#include "platform/core/BackgroundTask.hpp"
#include "platform/web/app/WebWindow.hpp"

namespace pw {

namespace {

// Background work done on the main thread after each frame; a 60 Hz frame lasts 16.7 ms.
constexpr double kSliceSeconds = 0.004;

EM_JS(void, TellPageGameEnded, (int status), {
  if (Module.onGameEnded) Module.onGameEnded(status);
});

std::function<bool()> loopFrame;
std::function<int()> loopFinish;

void AnimationFrame() {
  if (loopFrame()) {
    BackgroundTask::RunSlices(kSliceSeconds);
    return;
  }
  emscripten_cancel_main_loop();
  const int status = loopFinish();
  std::fflush(nullptr);  // the runtime stays up: nothing else flushes what was printed
  TellPageGameEnded(status);
}

}  // namespace

std::unique_ptr<Backend> OpenWindow(const SdlWindow::Config& config, Log& log) {
  auto window = std::make_unique<WebWindow>(config, log);
  if (!window->Ok()) return nullptr;
  return window;
}

int RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& finish,
                 bool blocking) {
  if (blocking) {
    while (frame()) BackgroundTask::RunSlices(kSliceSeconds);
    const int status = finish();
    std::fflush(nullptr);
    return status;
  }
  loopFrame = frame;
  loopFinish = finish;
  // Unwinds to the browser: main() never returns, so its locals (the world, the database, the
  // window) stay where they are while the browser calls AnimationFrame once per display frame.
  emscripten_set_main_loop(AnimationFrame, 0, 1);
  return 0;
}

bool TraceReadWhileRunning() {
  return true;
}

}  // namespace pw
