// AutoRenderScale: the fraction of the window the 3D scene is drawn at, following the measured
// frame time. It moves in steps of an eighth (two at most when far too slow) between half and
// full, and rarely: only once the frames since the last change show the need, and never twice
// within a few seconds, so that the picture does not pump. A step down must pay: where the
// frames are not faster after it (the stretch to the window can cost what the pixels saved, as
// on a renderer that draws on the CPU), it goes back and stays at least there for a while.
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
    double minGain = 0.05;       // a step down that makes the median frame less faster than this
    double retrySeconds = 30.0;  // is taken back, and not tried again for this long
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
  // The step down being judged: the scale and the median frame before it.
  float judgedFrom_ = 0;
  double judgedMedian_ = 0;
  // The lowest scale allowed until floorUntil_ (raised after a step down that did not pay).
  float floor_;
  double floorUntil_ = -1e9;
};

}  // namespace pw
