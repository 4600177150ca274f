// The good-ball spawner: after the start delay it drops 15 good balls over the field every
// 30 seconds until the game ends, each wave announced by a sound and half a second of the
// camera's background flashing yellow and black.
#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Sequence.hpp"

namespace pw {
class Camera;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class LoadGoodballs : public pw::Component {
 public:
  static constexpr int32_t kBallsPerWave = 15;
  static constexpr float kWavePeriod = 30;
  static constexpr float kDropHeight = 10;
  static constexpr int kFieldMin = -90, kFieldEnd = 90;  // half-open range of x and z
  static constexpr float kBlinkPhase = 0.1f;             // seconds of each colour
  static constexpr float kBlinkLength = 0.5f;

  // [SECTION] scene configuration
  pw::SoundSource* LoadBallsSound = nullptr;
  pw::Camera* cam = nullptr;
  bool CameraBlink = false;  // the flashing goes on while set

  LoadGoodballs();
  void OnStart() override { StartSequence(StartRoutine()); }

  // One wave (by the repeating call only); nothing once the game is over.
  virtual void LoadGoodballsFunction();
  // A new sequence flashing cam's background while CameraBlink holds.
  virtual pw::Sequence CameraBackgroundBlink();
  // A new sequence that ends the flashing half a second after it starts.
  virtual pw::Sequence StopCameraBackgroundBlink();

 private:
  pw::Sequence StartRoutine();
  int32_t Goodballs = 0;
};

}  // namespace purrwagon
