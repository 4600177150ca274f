// The engine sound: its pitch rises with the car's speed (speed / 20 up to 50 units per second)
// and it is muted once the game is over.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {
class SceneObject;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class MotorSound final : public pw::Component {
 public:
  static constexpr float kMaxSpeed = 50;  // above it the pitch is left as it was
  static constexpr float kSpeedForPitchOne = 20;

  pw::SoundSource* MotorSoundAudioSource = nullptr;  // the looping engine sound
  pw::SceneObject* purrwagon_root = nullptr;         // carries the car's rigid body

  void OnFrame() override;
};

}  // namespace purrwagon
