/*
 * Rewards the player's car for touching the ball: points and seconds go straight into the shared
 * score and clock, a sound and two floating labels announce them, and the ball is removed.
 */
#include "gameplay/SpecialballScript.hpp"

#include "game/ObjectNames.hpp"
#include "game/Tags.hpp"
#include "game/TemplateNames.hpp"
#include "gameplay/CollisionScript.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void SpecialballScript::OnStart() {
  CollisionGoodballSound = World().Find(objectname::kCatchSound)->Get<pw::SoundSource>();
  purrwagon_root = World().Find(objectname::kCar);
  CS = purrwagon_root->Get<CollisionScript>();
}

void SpecialballScript::OnTriggerEnter(pw::Collider& other) {
  if (other.Object().Tag() != tag::kPlayer) return;
  GUI_Score::Score += kPoints;
  GUI_Countdown::timeLeft += kSeconds;
  CollisionGoodballSound->Play();
  World().Instantiate(templates::kIncreaseTimeSpecial);
  World().Instantiate(templates::kIncreaseScoreSpecial);
  // Last, because the calls above still reach the world through this component. Removing the ball
  // is also what limits the reward to one.
  World().Destroy(Object());
}

}  // namespace purrwagon
