// AutoRenderScale: the fraction of the window the 3D scene is drawn at, following the measured
// frame time. It moves in steps of an eighth (two at most when far too slow) between half and
// full, and rarely: only once the frames since the last change show the need, and never twice
// within a few seconds, so that the picture does not pump.
#pragma once

#include <vector>

namespace pw {

class AutoRenderScale {
 public:
  struct Tuning {
    double targetSeconds = 1.0 / 60;  // the frame time to stay within
    float lowest = 0.5f, highest = 1.0f;
    float step = 0.125f;          // the size of one change
    double holdSeconds = 3.0;     // at least this long between two changes
    double measureSeconds = 1.0;  // of frames after a change before the next decision
    // Down when the median frame is this much over the target; up only when the frame, grown
    // with the pixels, would stay this far under it.
    double overBy = 1.08, underBy = 0.9;
  };

  AutoRenderScale() : AutoRenderScale(Tuning{}) {}
  explicit AutoRenderScale(Tuning tuning);

  // The work of one frame (seconds, without the wait of a frame-rate cap), ending at `now`.
  void AddFrame(double workSeconds, double now);
  float Scale() const { return scale_; }
  // Starts over at full scale (a fixed scale was in use meanwhile).
  void Reset();

 private:
  Tuning tuning_;
  float scale_;
  double since_ = -1;  // when the frames being measured began (-1: at the next frame)
  double lastChange_ = -1e9;
  std::vector<double> frames_;
};

}  // namespace pw
