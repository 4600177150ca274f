// On every good ball: a random push every frame, 25 seconds of life, then 5 seconds of
// blinking (hidden and drawn in turns of 0.1 s), then it removes itself.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Sequence.hpp"

namespace pw {
class MeshRenderer;
}

namespace purrwagon {

class GoodballScript : public pw::Component {
 public:
  static constexpr float kSteadySeconds = 25;
  static constexpr float kBlinkSeconds = 5;
  static constexpr float kBlinkPhase = 0.1f;
  static constexpr int kPushMin = -300, kPushEnd = 300;  // half-open range, newtons per axis

  void OnStart() override { StartSequence(StartRoutine()); }
  void OnFrame() override;
  // A new sequence that hides and shows the ball in turns, starting hidden, until it is gone.
  virtual pw::Sequence GoodballColorBlink();

 private:
  pw::Sequence StartRoutine();
  pw::MeshRenderer* myRenderer = nullptr;
};

}  // namespace purrwagon
