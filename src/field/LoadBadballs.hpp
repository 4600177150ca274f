// The bad-ball spawner: after the start delay it drops one wave of 30 bad balls over the half
// of the field with z from 0 to 89; the car's contact rules ask for every later wave.
#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Sequence.hpp"

namespace purrwagon {

class LoadBadballs : public pw::Component {
 public:
  static constexpr int32_t kBallsPerWave = 30;
  static constexpr float kDropHeight = 10;
  static constexpr int kXMin = -90, kXEnd = 90;  // half-open ranges
  static constexpr int kZMin = 0, kZEnd = 90;

  LoadBadballs();
  void OnStart() override { StartSequence(StartRoutine()); }

  // One wave of bad balls, whatever the game state.
  virtual void LoadBadballsFunction();

 private:
  pw::Sequence StartRoutine();
  int32_t Badballs = 0;
};

}  // namespace purrwagon
