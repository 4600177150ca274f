// FrameClock: the time of the frames made so far, each counted with the frame time it was made
// with, whether or not the game was paused. Input scripts, --seconds and --screenshot-at run on
// it, so a run ends and a script goes on while an advert or the leaderboard stops game time.
// Headless, it is the frames times the fixed frame time; in a window, the sum of the frame times.
#pragma once

#include <cstdint>

namespace pw {

class FrameClock {
 public:
  // One more frame was made with frame time dt.
  void Advance(float dt) {
    ++frames_;
    seconds_ += dt;
  }
  // Seconds at the start of the coming frame (0 before the first).
  double Seconds() const { return seconds_; }
  int64_t Frames() const { return frames_; }

 private:
  int64_t frames_ = 0;
  double seconds_ = 0;  // summed as World sums game time, so an unpaused run agrees with it
};

}  // namespace pw
