/*
 * Reads the body's whole velocity each frame, so falling raises the pitch just as driving does.
 */
#include "vehicle/MotorSound.hpp"

#include "game/GameState.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/RigidBody.hpp"

namespace purrwagon {

void MotorSound::OnFrame() {
  const float speed = pw::Length(purrwagon_root->Get<pw::RigidBody>()->Velocity());
  // At 30 the pitch is 1.5; the highest set here is 2.5.
  if (speed <= kMaxSpeed) MotorSoundAudioSource->SetPitch(speed / kSpeedForPitchOne);
  if (CountdownState::GameOver) MotorSoundAudioSource->SetMute(true);
}

}  // namespace purrwagon
