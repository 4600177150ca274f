// The desktop's window and frame loop.
#include "platform/app/Host.hpp"

namespace pw {

std::unique_ptr<Backend> OpenWindow(const SdlWindow::Config& config, Log& log) {
  auto window = std::make_unique<SdlWindow>(config, log);
  // A window that failed to open is destroyed here, and the caller gets null.
  if (!window->Ok()) return nullptr;
  return window;
}

// The unnamed flag is ignored: this loop blocks whatever it says.
int RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& finish, bool) {
  while (frame()) {
  }
  return finish();
}

bool TraceReadWhileRunning() {
  return false;
}

}  // namespace pw
