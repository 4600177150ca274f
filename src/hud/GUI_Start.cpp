/*
 * Turns input on the title screen into a game start, a fur change, a layout switch or the
 * leaderboard, and redraws the screen in each GUI pass. The start hook fetches the styles, the
 * stored button layout and the fur selector that the other hooks rely on. Keys and taps are read
 * in the frame hook and the on-screen buttons in the GUI pass, but both routes end in the same
 * calls. FurUsable decides both the call to action shown and what StartGame does, so the two
 * agree. Much of the text shares one style object, so its size is set again before text is drawn.
 */
#include "hud/GUI_Start.hpp"

#include "game/Messages.hpp"
#include "game/ObjectNames.hpp"
#include "game/PrefKeys.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/InputPrompts.hpp"
#include "hud/OutlineGUI2.hpp"
#include "hud/VersionNumberScript.hpp"
#include "platform/world/World.hpp"
#include "services/ShowHighScores.hpp"

namespace purrwagon {

void GUI_Start::OnStart() {
  // Reads the styles out of MySkin, so the scene must have set that before the start hook runs.
  SetUpStyles(World().ScreenHeight());
  MyStyleCenterTst = &MySkin->GetStyle("MyStyleCenterTst");
  LeftHanded = World().Prefs().GetInt(prefkey::kLeftHanded);
  if (LeftHanded == 1) LeftHandedTexture = LeftHanded1Texture;
  if (LeftHanded == 0) LeftHandedTexture = LeftHanded0Texture;
  // Without a selector object FSS stays null, and BrowseWithKeys then returns without doing
  // anything.
  if (pw::SceneObject* selector = World().Find(objectname::kFurSelector))
    FSS = selector->Get<FurSelectorScript>();
}

// [SECTION] input

void GUI_Start::OnFrame() {
  pw::Input& in = World().Input();
  // Touch heights count up from the bottom edge. The band is as high as the corner buttons, H div
  // 6 (180 pixels at a height of 1080), and also takes in the fur bar, so a tap on any of these
  // does not start a game as well.
  const float band = static_cast<float>(World().ScreenHeight() / 6);
  if (in.TouchCount() == 1 && in.GetTouch(0).phase == pw::TouchPhase::Began &&
      in.GetTouch(0).position.y > band)
    StartGame();
  if (in.GetKeyDown(pw::Key::Space) || in.GetKeyDown(pw::Key::Return)) StartGame();
  BrowseWithKeys();
  if (in.GetKeyDown(pw::Key::L)) ShowHighScores(World());
  if (in.GetKeyDown(pw::Key::Escape)) World().RequestQuit();  // desktop: leave from the title
}

void GUI_Start::BrowseWithKeys() {
  const pw::Input& in = World().Input();
  if (!FSS) return;
  if (in.GetKeyDown(pw::Key::Left) || in.GetKeyDown(pw::Key::A))
    FSS->ChangeFurMaterial(FurSelectorScript::kPrevious);
  if (in.GetKeyDown(pw::Key::Right) || in.GetKeyDown(pw::Key::D))
    FSS->ChangeFurMaterial(FurSelectorScript::kNext);
}

void GUI_Start::VideoUnavailable() {
  // Counts from now, so a second message restarts the wait instead of adding to it: one at 10 s
  // shows the text until 14 s, another at 12 s moves the end to 16 s.
  NoVideoUntil = World().Time().time + kNoVideoSeconds;
}

void GUI_Start::StartGame() {
  if (FurUsable()) {
    // ShowInfo is static and so outlives this screen; it is set before the play scene is
    // requested.
    GUI_Info::ShowInfo = true;
    World().LoadScene(kPlayScene);
  }
  // With a locked fur no scene is loaded; the request goes out as a message on this object, and a
  // failure comes back through VideoUnavailable.
  if (!FurUsable()) Object().Send(message::kShowRewardedVideo);
}

void GUI_Start::SwitchHandedness() {
  pw::Prefs& prefs = World().Prefs();
  // LeftHanded still holds the value from before the last switch, so it must be read again. With 0
  // stored, a click stores 1 but leaves LeftHanded at 0; without this read the next click would
  // store 1 again instead of 0.
  LeftHanded = prefs.GetInt(prefkey::kLeftHanded);
  // One click switches once: both tests look at the value read, which LeftHanded keeps.
  if (LeftHanded == 0) {
    prefs.SetInt(prefkey::kLeftHanded, 1);
    LeftHandedTexture = LeftHanded1Texture;
  } else if (LeftHanded == 1) {
    prefs.SetInt(prefkey::kLeftHanded, 0);
    LeftHandedTexture = LeftHanded0Texture;
  }
}

// [SECTION] drawing

void GUI_Start::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  // The grid comes first because the drawing below places its text in the rows computed here.
  ComputeGrid(w, h);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  DrawTexts(gui, w, h);
  DrawFurSelector(gui, w, h);
  DrawCornerButtons(gui, w, h);
}

void GUI_Start::DrawTexts(pw::Gui& gui, int w, int h) {
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::TinySize(h);
  center.textColor = pw::Color::White();
  // Without a version component the row shows the credits alone.
  const auto* version = Object().Get<VersionNumberScript>();
  gui.Label(GuiPosition1, (version ? version->CurrentVersionNumber : std::string()) + kCredits,
            center);

  center.fontSize = HudText::LargeSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition2, "PURRWAGON", center, pw::Color::Red(),
                           pw::Color::Yellow(), HudText::LargeThickness(h));

  center.fontSize = HudText::BaseSize(h);
  if (FurUsable())
    OutlineGUI2::DrawOutline(gui, GuiPosition6, InputPrompts::Play(World().Input().LastDevice()),
                             center, pw::Color::Red(), pw::Color::Yellow(),
                             HudText::BaseThickness(h));
  if (!FurUsable())
    OutlineGUI2::DrawOutline(gui, GuiPosition6, "WATCH AD TO UNLOCK", center, pw::Color::Black(),
                             pw::Color::White(), HudText::BaseThickness(h));

  if (World().Time().time < NoVideoUntil) {
    // Half a row above the call to action, in the locked fur's colours.
    center.fontSize = HudText::SmallSize(h);
    OutlineGUI2::DrawOutline(gui, Row(w, h, static_cast<float>(h / 7) * 4.5f), kNoVideo, center,
                             pw::Color::Black(), pw::Color::White(), HudText::SmallThickness(h));
  }
}

void GUI_Start::DrawFurSelector(pw::Gui& gui, int w, int h) {
  const int u = h / 7;
  // Centres a bar half the screen height wide in the bottom row. At 1920 × 1080 it is 540 wide and
  // 77 high at x 690 and y 962 (6 · 154 + 38), and the row spans 924 to 1078, so both have their
  // middle near 1001.
  SelectFurButtonTextureGuiPosition = {static_cast<float>((w - h / 2) / 2),
                                       static_cast<float>(6 * u + h / 28),
                                       static_cast<float>(h / 2), static_cast<float>(h / 14)};
  // The bar as drawn is where a tap browses: a band reaching above it would overlap the start
  // zone, and a tap meant for the bar would start a game.
  SelectFurButtonGuiPosition = SelectFurButtonTextureGuiPosition;
  gui.DrawTexture(SelectFurButtonTextureGuiPosition, SelectFurButtonTexture);

  MyStyleCenter->fontSize = HudText::SmallSize(h);
  // The outlined texts leave the shared style in their fill colour, yellow when the fur is usable,
  // so white has to be set again here.
  MyStyleCenter->textColor = pw::Color::White();
  gui.Label(GuiPosition7, FurSelectorScript::FurSelectorBtnString, *MyStyleCenter);
  // The arrows are a second label over the same row; the run of spaces holds them apart on either
  // side of the fur name.
  gui.Label(GuiPosition7, "<" + std::string(35, ' ') + ">", *MyStyleCenter);

  // The picture is already drawn above, so this button has no text and only catches the click.
  if (gui.Button(SelectFurButtonGuiPosition, "", *MyStyleCenterTst)) {
    // The half of the screen the click was on says which way; the exact middle does nothing.
    const float p = gui.PointerPosition().x;
    const float middle = static_cast<float>(w / 2);
    if (p > middle) FSS->ChangeFurMaterial(FurSelectorScript::kNext);
    if (p < middle) FSS->ChangeFurMaterial(FurSelectorScript::kPrevious);
  }
}

void GUI_Start::DrawCornerButtons(pw::Gui& gui, int w, int h) {
  ArrowtextureGuiPosition = BottomLeftSquare(w, h);
  if (!LeftHandedTexture.empty()) gui.DrawTexture(ArrowtextureGuiPosition, LeftHandedTexture);
  // The click area is there even when no picture is drawn; SwitchHandedness then leaves a stored
  // value other than 0 or 1 as it is.
  if (gui.Button(ArrowtextureGuiPosition, "", *MyStyleCenter)) SwitchHandedness();

  LeaderboardtextureGuiPosition = BottomRightSquare(w, h);
  gui.DrawTexture(LeaderboardtextureGuiPosition, LeaderboardTexture);
  if (gui.Button(LeaderboardtextureGuiPosition, "", *MyStyleCenter)) ShowHighScores(World());
}

}  // namespace purrwagon
