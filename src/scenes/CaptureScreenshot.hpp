// Space writes a numbered screenshot, four times the screen size, for the game's store pages.
#pragma once

#include <string>

#include "platform/core/Component.hpp"

namespace purrwagon {

class CaptureScreenshot : public pw::Component {
 public:
  static inline int currentScreen = 0;  // the number of the next picture in this run
  static constexpr int kScale = 4;
  static constexpr const char* kFolder = "InfoAndStuff/EditorScreenshots/";

  void OnFrame() override;
  virtual void CaptureScreen();
  static std::string FileName(int number);
};

}  // namespace purrwagon
