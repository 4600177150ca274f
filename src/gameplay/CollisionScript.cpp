/*
 * Routes solid contacts and trigger hits through one tag check, so both kinds follow the same
 * rules. Catches and hits change the score and clock directly in their owners' shared state. Loop
 * mode is a shared flag, switched together with gravity, the motor sound and the music, and the
 * push is applied separately for as long as contact with a loop piece lasts.
 */
#include "gameplay/CollisionScript.hpp"

#include "field/LoadBadballs.hpp"
#include "game/GameState.hpp"
#include "game/Messages.hpp"
#include "game/Tags.hpp"
#include "game/TemplateNames.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Contact.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/AnimationPlayer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

CollisionScript::CollisionScript() {
  Expose(message::kExitLoopFunction, [this] { ExitLoopFunction(); });
}

void CollisionScript::OnStart() {
  // The scene must have set purrwagon_prefab and Scripts by now, as both are used unchecked.
  anim = purrwagon_prefab->Get<pw::AnimationPlayer>();
  BadballsDestroyed = 0;
  LB = Scripts->Get<LoadBadballs>();
  rb = Object().Get<pw::RigidBody>();
}

void CollisionScript::OnContactBegin(const pw::Contact& contact) {
  Touch(contact.other);
}

void CollisionScript::OnTriggerEnter(pw::Collider& other) {
  Touch(other.Object());
}

void CollisionScript::Touch(pw::SceneObject& other) {
  // This stops the loop and terrain rules too; after the game, loop mode ends just by a direct
  // call to ExitLoopFunction.
  if (GUI_Countdown::GameOver) return;
  // One tag per object, so at most one rule applies; a destroyed ball keeps its tag until the
  // end of the frame.
  const std::string& otherTag = other.Tag();
  if (otherTag == tag::kGoodball) CatchGoodball(other);
  if (otherTag == tag::kBadball) HitByBadball(other);
  if (otherTag == tag::kLoop) EnterLoop();
  if (otherTag == tag::kTerrain) ExitLoopFunction();
}

void CollisionScript::CatchGoodball(pw::SceneObject& ball) {
  GUI_Score::Score += kPointsPerGoodball;
  GUI_Countdown::timeLeft += kSecondsPerGoodball;
  CollisionGoodballSound->Play();
  StartSequence(shaketail());
  World().Destroy(ball);
  World().Instantiate(templates::kIncreaseTime);
  World().Instantiate(templates::kIncreaseScore);
}

void CollisionScript::HitByBadball(pw::SceneObject& ball) {
  GUI_Countdown::timeLeft -= kSecondsPerBadball;
  CollisionBadballSound->Play();
  World().Destroy(ball);
  World().Instantiate(templates::kDecreaseTime);
  BadballsDestroyed += 1;
  // Hits on balls of any wave count together: the thirtieth brings the new wave and the count
  // restarts at 0.
  if (BadballsDestroyed >= kBadballsPerWave) {
    LB->LoadBadballsFunction();
    BadballsDestroyed = 0;
  }
}

void CollisionScript::EnterLoop() {
  DownforceState::RelativeDownforce = true;
  // With gravity on, the car's weight would pull it off the track at the top of the loop.
  rb->SetUseGravity(false);
  MotorSoundAudioSource->SetMute(true);
  Music1->SetMute(true);
  // Every new loop piece touched comes through here, so the check keeps the music from starting
  // over.
  if (!Music2->Playing()) Music2->Play();
}

void CollisionScript::ExitLoopFunction() {
  // Sets fixed states instead of toggling, so repeated terrain contacts outside a loop do no harm.
  DownforceState::RelativeDownforce = false;
  rb->SetUseGravity(true);
  MotorSoundAudioSource->SetMute(false);
  Music1->SetMute(false);
  Music2->Stop();
}

void CollisionScript::OnContactStay(const pw::Contact& contact) {
  if (contact.other.Tag() != tag::kLoop) return;
  rb->AddForce(GetTransform().Forward() * kLoopPush, pw::ForceMode::Force);
}

pw::Sequence CollisionScript::shaketail() {
  anim->Play("tailshake");
  co_await pw::Wait(kTailShakeSeconds);
  anim->Play("tail");
}

}  // namespace purrwagon
