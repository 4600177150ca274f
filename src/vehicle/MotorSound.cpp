#include "vehicle/MotorSound.hpp"

#include "gameplay/GUI_Countdown.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/RigidBody.hpp"

namespace purrwagon {

void MotorSound::OnFrame() {
  const float speed = pw::Length(purrwagon_root->Get<pw::RigidBody>()->Velocity());
  if (speed <= kMaxSpeed) MotorSoundAudioSource->SetPitch(speed / kSpeedForPitchOne);
  if (GUI_Countdown::GameOver) MotorSoundAudioSource->SetMute(true);
}

}  // namespace purrwagon
