#include "gameplay/GUI_GameOver.hpp"

#include "game/Messages.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/InputPrompts.hpp"
#include "hud/OutlineGUI2.hpp"
#include "platform/world/World.hpp"
#include "services/ShowHighScores.hpp"

namespace purrwagon {

void GUI_GameOver::OnStart() {
  SetUpStyles(World().ScreenHeight());
  AlreadyRewarded = false;
  StartedWatchAdStringLoop = false;
}

void GUI_GameOver::PlayAgain() {
  GUI_Info::ShowInfo = false;
  World().LoadScene(kPlayScene);
}

pw::Sequence GUI_GameOver::WatchAdStringLoop() {
  const int size = static_cast<int>(kThanks.size());
  const std::string RandomString1 = kThanks[static_cast<size_t>(World().Random().Range(0, size))];
  const std::string RandomString2 = kPraise[static_cast<size_t>(World().Random().Range(0, size))];
  while (true) {
    WatchAdString = AlreadyRewarded ? RandomString1 : kWatchAd;
    co_await pw::Wait(kStepSeconds);
    WatchAdString = AlreadyRewarded ? RandomString2 : kSupport;
    co_await pw::Wait(kStepSeconds);
  }
}

// [SECTION] input

void GUI_GameOver::OnFrame() {
  if (!GUI_Countdown::ShowGameOverGUI) return;
  pw::Input& in = World().Input();
  const float band = static_cast<float>(World().ScreenHeight() / 6);
  if (in.TouchCount() == 1 && in.GetTouch(0).phase == pw::TouchPhase::Began)
    OnTap(in.GetTouch(0).position, static_cast<float>(World().ScreenWidth()), band);
  // The keys play again directly, leaving the overlay flag alone.
  if (in.GetKeyDown("space") || in.GetKeyDown(pw::Key::Return)) World().LoadScene(kPlayScene);
  // The corner squares' keys.
  if (in.GetKeyDown(pw::Key::Escape) || in.GetKeyDown(pw::Key::Backspace))
    World().LoadScene(kTitleScene);
  if (in.GetKeyDown(pw::Key::L)) ShowHighScores(World());
}

// Above the band plays again; the middle of the band (between the two squares) asks for the
// video until the reward, then plays again too. The squares themselves are GUI buttons.
void GUI_GameOver::OnTap(pw::Vec2 t, float w, float band) {
  const bool middle = band < t.x && t.x < w - band;
  if (AlreadyRewarded) {
    if (t.y > band || middle) PlayAgain();
    return;
  }
  if (t.y > band) PlayAgain();
  if (t.y < band && middle) Object().Send(message::kShowRewardedVideo);
}

// [SECTION] drawing

void GUI_GameOver::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  GuiPosition5_2 = Row(w, h, static_cast<float>(4.5 * static_cast<double>(h / 7)));
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  if (GUI_Countdown::ShowTimeUpGUI) {
    center.fontSize = HudText::LargeSize(h);
    OutlineGUI2::DrawOutline(gui, GuiPosition4, "TIME UP!", center, pw::Color::Red(),
                             pw::Color::Yellow(), HudText::LargeThickness(h));
  }
  if (!GUI_Countdown::ShowGameOverGUI) return;
  DrawScreen(gui, w, h);
  DrawWatchAdBar(gui, w, h);
  DrawScoreLabel(gui, w, h);
}

void GUI_GameOver::DrawScreen(pw::Gui& gui, int w, int h) {
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::LargeSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition4, "GAME OVER", center, pw::Color::Red(),
                           pw::Color::Yellow(), HudText::LargeThickness(h));
  center.fontSize = HudText::BaseSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition5_2,
                           InputPrompts::PlayAgain(World().Input().LastDevice()), center,
                           pw::Color::Red(), pw::Color::Yellow(), HudText::BaseThickness(h));

  ArrowtextureGuiPosition = BottomLeftSquare(w, h);
  gui.DrawTexture(ArrowtextureGuiPosition, ArrowTexture);
  if (gui.Button(ArrowtextureGuiPosition, "", *MyStyleCenter)) World().LoadScene(kTitleScene);

  LeaderboardtextureGuiPosition = BottomRightSquare(w, h);
  gui.DrawTexture(LeaderboardtextureGuiPosition, LeaderboardTexture);
  if (gui.Button(LeaderboardtextureGuiPosition, "", *MyStyleCenter)) ShowHighScores(World());
}

void GUI_GameOver::DrawWatchAdBar(pw::Gui& gui, int w, int h) {
  gui.color = pw::Color::Magenta();
  const float barWidth = static_cast<float>(h) / 1.25f;
  WatchAdButtonTextureGuiPosition = {(static_cast<float>(w) - barWidth) * 0.5f,
                                     static_cast<float>(6 * (h / 7) + h / 28), barWidth,
                                     static_cast<float>(h / 14)};
  // No button on the bar: its taps are read by the frame hook.
  gui.DrawTexture(WatchAdButtonTextureGuiPosition, WatchAdButtonTexture);
  if (!StartedWatchAdStringLoop) StartSequence(WatchAdStringLoop());
  StartedWatchAdStringLoop = true;

  MyStyleCenter->fontSize = HudText::SmallSize(h);
  MyStyleCenter->textColor = pw::Color::White();
  gui.color = pw::Color::White();
  gui.Label(GuiPosition7, WatchAdString, *MyStyleCenter);
}

// "SCORE" in the band between the top of the screen and the score's line, outlined like the
// score so that it reads on any background. The shared centre style is given back as the
// bottom label left it.
void GUI_GameOver::DrawScoreLabel(pw::Gui& gui, int w, int h) {
  const pw::TextStyle kept = *MyStyleCenter;
  const float quotient = static_cast<float>(h) / kScoreLabelDivisor;
  const float scoreTop =
      GuiPosition1_2.y + (GuiPosition1_2.height - static_cast<float>(HudText::BaseSize(h))) * 0.5f;
  MyStyleCenter->fontSize = static_cast<int>(quotient);
  OutlineGUI2::DrawOutline(gui, {0, 0, static_cast<float>(w), scoreTop}, kScoreLabel,
                           *MyStyleCenter, pw::Color::Red(), pw::Color::Yellow(),
                           quotient / kOutlineDivisor);
  *MyStyleCenter = kept;
}

}  // namespace purrwagon
