#include "field/LoadBadballs.hpp"

#include "game/GameState.hpp"
#include "game/Messages.hpp"
#include "game/TemplateNames.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

LoadBadballs::LoadBadballs() {
  Expose(message::kLoadBadballsFunction, [this] { LoadBadballsFunction(); });
}

pw::Sequence LoadBadballs::StartRoutine() {
  Badballs = kBallsPerWave;
  const bool delayed = GUI_Info::ShowInfo;
  if (delayed) co_await pw::Wait(CountdownState::kInfoDelaySeconds);
  // After the delay, a flag still set means the overlay has not cleared it yet: start at once.
  if (!delayed || !GUI_Info::ShowInfo) co_await pw::Wait(0.0f);
  LoadBadballsFunction();
}

void LoadBadballs::LoadBadballsFunction() {
  pw::Random& random = World().Random();
  for (int32_t i = 0; i < Badballs; ++i) {
    pw::SceneObject& ball = World().Instantiate(templates::kBadball);
    const int x = random.Range(kXMin, kXEnd);
    const int z = random.Range(kZMin, kZEnd);
    ball.GetTransform().SetPosition({static_cast<float>(x), kDropHeight, static_cast<float>(z)});
  }
}

}  // namespace purrwagon
