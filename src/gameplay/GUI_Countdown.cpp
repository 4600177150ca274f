/*
 * Runs the clock of one game. The start sequence resets the shared state, holds the count back
 * while the information overlay is due, then starts the count and the music. From then on the
 * frame hook takes the frame time off timeLeft and, once nothing is left, launches the game-over
 * sequence, which settles the best score and steps the display flags from time-up to game-over.
 * Other components read those flags and may add to timeLeft directly, so the drawing hook only
 * shows the value.
 */
#include "gameplay/GUI_Countdown.hpp"

#include <cmath>
#include <string>

#include "game/Messages.hpp"
#include "game/PrefKeys.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/OutlineGUI2.hpp"
#include "platform/core/GamesService.hpp"
#include "platform/world/World.hpp"
#include "services/GPGSIds.hpp"

namespace purrwagon {

void GUI_Countdown::OnStart() {
  StartSequence(StartRoutine());
}

pw::Sequence GUI_Countdown::StartRoutine() {
  SetUpStyles(World().ScreenHeight());
  GameOver = false;
  timeLeft = kGameSeconds;
  startCounting = false;
  startedCounting = false;
  ShowTimeUpGUI = false;
  ShowGameOverGUI = false;
  MeowSound->Play();
  // Sampled before the wait, because the overlay clears ShowInfo while this sequence sleeps.
  const bool delayed = GUI_Info::ShowInfo;
  if (delayed) co_await pw::Wait(kInfoDelaySeconds);
  // After the delay, a flag still set means the overlay has not cleared it yet: start at once.
  if (!delayed || !GUI_Info::ShowInfo) co_await pw::Wait(0.0f);
  startCounting = true;
  startedCounting = true;
  Music1->Play();
}

void GUI_Countdown::OnFrame() {
  if (startCounting && !GameOver) timeLeft -= World().DeltaTime();
  // Written as a negation so that exactly zero and a NaN both end the game.
  if (!(timeLeft > 0.0f) && !GameOver) {
    // Set before the sequence starts, so that no later frame can start a second one.
    GameOver = true;
    StartSequence(GameOverFunction());
    // Drops the overshoot: 0.2 s left minus a 0.9 s frame is -0.7, which would be shown as -1.
    timeLeft = 0.0f;
  }
}

pw::Sequence GUI_Countdown::GameOverFunction() {
  Music1->Stop();
  Music2->Stop();
  GameOverSound->Play();
  purrwagon_root->SetActive(false);
  CanvasButtonsLeftHanded->SetActive(false);
  CanvasButtonsRightHanded->SetActive(false);
  ShowTimeUpGUI = true;
  // The stored best is read afresh, and only a strictly higher score is written back.
  GUI_Score::BestScore = World().Prefs().GetInt(prefkey::kBestScore);
  if (GUI_Score::Score > GUI_Score::BestScore) {
    World().Prefs().SetInt(prefkey::kBestScore, GUI_Score::Score);
    GUI_Score::BestScore = GUI_Score::Score;
  }
  SubmitScores();
  co_await pw::Wait(kTimeUpSeconds);
  ShowTimeUpGUI = false;
  ShowGameOverGUI = true;
  Object().Send(message::kShowAd);
}

void GUI_Countdown::SubmitScores() {
  pw::Log& log = World().Log();
  // Holds a reference to the log and nothing of this component, so the log must outlive a pending
  // report.
  auto done = [&log](bool success) {
    log.Info(success ? "Reported score successfully" : "Failed to report score");
  };
  if (auto* games = World().Games())
    games->ReportScore(static_cast<int64_t>(GUI_Score::Score), GPGSIds::leaderboard_high_scores,
                       done);
  else
    done(false);
}

void GUI_Countdown::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  GuiPosition1_1 = Row(w, h, static_cast<float>(h) / 50.0f);
  GuiPosition1_2 = Row(w, h, static_cast<float>(h) / 10.0f);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  if (!ShowGameOverGUI) {
    center.fontSize = HudText::BaseSize(h);
    OutlineGUI2::DrawOutline(gui, GuiPosition1_1, "TIME\n", center, pw::Color::Red(),
                             pw::Color::Yellow(), HudText::BaseThickness(h));
    center.fontSize = HudText::LargeSize(h);
    // Halves round to the even neighbour: 58.5 shows 58, 59.5 shows 60.
    const long shown = std::lrint(timeLeft);
    OutlineGUI2::DrawOutline(gui, GuiPosition1_2, std::to_string(shown), center, pw::Color::Red(),
                             pw::Color::Yellow(), HudText::LargeThickness(h));
  }
  if (!GameOver) center.fontSize = HudText::BaseSize(h);
}

}  // namespace purrwagon
