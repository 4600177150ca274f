// The screen captures asked for during a frame; the app takes them once the frame is drawn.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pw {

class ScreenshotQueue {
 public:
  struct Shot {
    std::string path;  // relative paths are resolved in the data directory
    int scale = 1;     // the picture is scale × the window size
  };
  // Asks the backend to capture this frame once it is drawn.
  void Request(std::string path, int scale) { requests_.push_back({std::move(path), scale}); }
  // The app's side: the requests so far, leaving none.
  std::vector<Shot> Take() { return std::exchange(requests_, {}); }

 private:
  std::vector<Shot> requests_;
};

}  // namespace pw
