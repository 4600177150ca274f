#include "gameplay/SpecialballScript.hpp"

#include "gameplay/CollisionScript.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void SpecialballScript::OnStart() {
  CollisionGoodballSound = World().Find("CollisionGoodball")->Get<pw::SoundSource>();
  purrwagon_root = World().Find("purrwagon_root");
  CS = purrwagon_root->Get<CollisionScript>();
}

void SpecialballScript::OnTriggerEnter(pw::Collider& other) {
  if (other.Object().Tag() != "Player") return;
  GUI_Score::Score += kPoints;
  GUI_Countdown::timeLeft += kSeconds;
  CollisionGoodballSound->Play();
  World().Instantiate("GUI_IncreaseTimeSpecial");
  World().Instantiate("GUI_IncreaseScoreSpecial");
  World().Destroy(Object());
}

}  // namespace purrwagon
