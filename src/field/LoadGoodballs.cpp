#include "field/LoadGoodballs.hpp"

#include "game/GameState.hpp"
#include "game/Messages.hpp"
#include "game/TemplateNames.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

LoadGoodballs::LoadGoodballs() {
  Expose(message::kLoadGoodballsFunction, [this] { LoadGoodballsFunction(); });
}

pw::Sequence LoadGoodballs::StartRoutine() {
  Goodballs = kBallsPerWave;
  const bool delayed = GUI_Info::ShowInfo;
  if (delayed) co_await pw::Wait(CountdownState::kInfoDelaySeconds);
  // After the delay, a flag still set means the overlay has not cleared it yet: start at once.
  if (!delayed || !GUI_Info::ShowInfo) co_await pw::Wait(0.0f);
  // The engine's repeating call first fires on the frame after it is set up, and the first wave
  // belongs to this frame (with the countdown and the bad balls): so it is called here by its
  // name, and the repeat, one period on, keeps the 30-second beat from this wave.
  Call(message::kLoadGoodballsFunction);
  Repeat(message::kLoadGoodballsFunction, kWavePeriod, kWavePeriod);
}

void LoadGoodballs::LoadGoodballsFunction() {
  if (CountdownState::GameOver) return;
  pw::Random& random = World().Random();
  for (int32_t i = 0; i < Goodballs; ++i) {
    pw::SceneObject& ball = World().Instantiate(templates::kGoodball);
    const int x = random.Range(kFieldMin, kFieldEnd);
    const int z = random.Range(kFieldMin, kFieldEnd);
    ball.GetTransform().SetPosition({static_cast<float>(x), kDropHeight, static_cast<float>(z)});
  }
  LoadBallsSound->Play();
  StartSequence(CameraBackgroundBlink());
  StartSequence(StopCameraBackgroundBlink());
}

pw::Sequence LoadGoodballs::CameraBackgroundBlink() {
  cam->clearMode = pw::Camera::ClearMode::SolidColor;
  CameraBlink = true;
  while (CameraBlink) {
    cam->backgroundColor = pw::Color::Yellow();
    co_await pw::Wait(kBlinkPhase);
    cam->backgroundColor = pw::Color::Black();
    co_await pw::Wait(kBlinkPhase);
  }
}

pw::Sequence LoadGoodballs::StopCameraBackgroundBlink() {
  co_await pw::Wait(kBlinkLength);
  CameraBlink = false;
  cam->backgroundColor = pw::Color::Black();
}

}  // namespace purrwagon
