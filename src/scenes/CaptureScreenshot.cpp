/*
 * Space queues a capture under the next number; the counter is static, so numbering from
 * Screenshot0.png continues across instances and scene loads.
 */
#include "scenes/CaptureScreenshot.hpp"

#include "platform/world/World.hpp"

namespace purrwagon {

void CaptureScreenshot::OnFrame() {
  if (World().Input().GetKeyDown("space")) CaptureScreen();
}

std::string CaptureScreenshot::FileName(int number) {
  return std::string(kFolder) + "Screenshot" + std::to_string(number) + ".png";
}

void CaptureScreenshot::CaptureScreen() {
  const int n = currentScreen;
  currentScreen = n + 1;
  World().RequestScreenshot(FileName(n), kScale);
}

}  // namespace purrwagon
