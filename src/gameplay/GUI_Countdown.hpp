// One game in the play scene: the countdown, the end of the game and the game-over sequence.
// Owns the game state every gameplay component reads.
#pragma once

#include "game/GameState.hpp"
#include "hud/HudCommon.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"

namespace purrwagon {

// Its game state (CountdownState) is reset only by the start hook of the next play scene.
class GUI_Countdown : public pw::Component, public HudCommon, public CountdownState {
 public:
  static constexpr float kTimeUpSeconds = 1.0f;

  // [SECTION] scene configuration
  pw::SoundSource* MeowSound = nullptr;
  pw::SoundSource* Music1 = nullptr;
  pw::SoundSource* Music2 = nullptr;
  pw::SoundSource* GameOverSound = nullptr;
  pw::SceneObject* purrwagon_root = nullptr;
  pw::SceneObject* CanvasButtonsLeftHanded = nullptr;
  pw::SceneObject* CanvasButtonsRightHanded = nullptr;

  // The countdown's own rows: TIME at H / 50, the number at H / 10.
  pw::Rect GuiPosition1_1;

  void OnStart() override;
  void OnFrame() override;
  void OnGui(pw::Gui& gui) override;

  // A new game-over sequence; the frame hook starts it once per game.
  virtual pw::Sequence GameOverFunction();
  // Reports the score of this game to the leaderboard.
  virtual void SubmitScores();

 private:
  pw::Sequence StartRoutine();
  bool startCounting = false;
};

}  // namespace purrwagon
