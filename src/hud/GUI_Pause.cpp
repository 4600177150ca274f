/*
 * Pauses the game behind a menu that keys and pointer can both work. The frame hook either opens
 * the menu or passes the keys to it, while the GUI hook draws the menu or the pause button; both
 * ways end in Activate and Change, so an item behaves the same however it is reached. ShowPauseGUI
 * and the world's pause state are switched together, and each way out has to clear both.
 */
#include "hud/GUI_Pause.hpp"

#include <algorithm>

#include "game/GameState.hpp"
#include "hud/InputPrompts.hpp"
#include "hud/OutlineGUI2.hpp"
#include "hud/PlayerSettings.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void GUI_Pause::OnStart() {
  SetUpStyles(World().ScreenHeight());
  ShowPauseGUI = false;
  Selected = Resume;
}

// A menu still open when the component is disabled would leave the world paused. Without an open
// menu nothing is touched, so a pause set elsewhere stays.
void GUI_Pause::OnDisable() {
  if (!ShowPauseGUI) return;
  ShowPauseGUI = false;
  World().SetGamePaused(false);
}

// Asked by the keys and by the button's drawing, so the button is visible just when pausing is
// possible.
bool GUI_Pause::CanPause() const {
  return !CountdownState::GameOver && !World().OverlayOpen();
}

void GUI_Pause::Pause() {
  ShowPauseGUI = true;
  Selected = Resume;
  World().SetGamePaused(true);
}

void GUI_Pause::ResumeGame() {
  ShowPauseGUI = false;
  World().SetGamePaused(false);
}

// [SECTION] input

void GUI_Pause::OnFrame() {
  // Returning here keeps the Escape or P that closes the menu from opening it again in the same
  // frame.
  if (ShowPauseGUI) return HandleKeys();
  if (!CanPause()) return;
  const pw::Input& in = World().Input();
  // A window that loses focus keeps its pause screen until the player comes back to resume.
  if (in.GetKeyDown(pw::Key::Escape) || in.GetKeyDown(pw::Key::P) || World().Suspended()) Pause();
}

void GUI_Pause::HandleKeys() {
  const pw::Input& in = World().Input();
  auto down = [&in](pw::Key a, pw::Key b) { return in.GetKeyDown(a) || in.GetKeyDown(b); };
  if (down(pw::Key::Escape, pw::Key::P)) return ResumeGame();
  // Adding kItemCount - 1 steps back without going negative: from 0 with six items, (0 + 5) % 6
  // selects 5.
  if (down(pw::Key::Up, pw::Key::W)) Selected = (Selected + kItemCount - 1) % kItemCount;
  if (down(pw::Key::Down, pw::Key::S)) Selected = (Selected + 1) % kItemCount;
  // Read after the moves, so a change or activation in the same frame applies to the newly
  // selected item.
  const Item item = static_cast<Item>(Selected);
  if (down(pw::Key::Left, pw::Key::A)) Change(item, -1);
  if (down(pw::Key::Right, pw::Key::D)) Change(item, +1);
  if (down(pw::Key::Return, pw::Key::Space)) Activate(item);
}

void GUI_Pause::Activate(Item item) {
  switch (item) {
    case Resume:
      return ResumeGame();
    case Fullscreen:
      return PlayerSettings::SetFullscreen(World(), !World().Fullscreen());
    case RenderScale:
      World().Renderer().CycleRenderScaleMode();
      return;
    case QuitToTitle:
      // Resumed first, so that the title scene is not entered with the world still paused.
      ResumeGame();
      return World().LoadScene(kTitleScene);
    case MusicVolume:
    case SoundVolume:
    case kItemCount:
      return;  // a volume is changed, not taken
  }
}

void GUI_Pause::Change(Item item, int steps) {
  if (IsVolume(item)) return PlayerSettings::ChangeVolume(World(), BusOf(item), steps);
  // There are only two states, so a step in either direction toggles once, whatever its size.
  if (item == Fullscreen && steps != 0) Activate(Fullscreen);
  if (item == RenderScale) {
    // The modes go round one way: a step back is the others forward.
    const int forward = (steps % kRenderScaleModes + kRenderScaleModes) % kRenderScaleModes;
    // A step of -1 becomes kRenderScaleModes - 1 activations. The sum above is needed because the
    // C++ remainder of a negative number is not positive.
    for (int i = 0; i < forward; ++i) Activate(RenderScale);
  }
}

// A volume answers the half it was tapped on, as the title screen's fur bar does.
void GUI_Pause::OnItemClicked(Item item, float pointerX) {
  Selected = item;
  if (!IsVolume(item)) return Activate(item);
  // The rectangle stored by DrawItem, so the halves match the bar that was clicked. A click
  // exactly on the middle changes nothing.
  const pw::Rect r = ItemGuiPositions[static_cast<size_t>(item)];
  const float middle = r.x + r.width * 0.5f;
  if (pointerX > middle) Change(item, +1);
  if (pointerX < middle) Change(item, -1);
}

std::string GUI_Pause::ItemText(Item item) {
  switch (item) {
    case Resume:
      return "RESUME";
    case MusicVolume:
      return "MUSIC " + std::to_string(PlayerSettings::Volume(World(), pw::AudioBus::Music)) + " %";
    case SoundVolume:
      return "SOUND " + std::to_string(PlayerSettings::Volume(World(), pw::AudioBus::Sound)) + " %";
    case Fullscreen:
      return World().Fullscreen() ? "FULLSCREEN: ON" : "FULLSCREEN: OFF";
    case RenderScale:
      return std::string("RENDER SCALE: ") +
             pw::RenderScaleLabel(World().Renderer().GetRenderScaleMode());
    case QuitToTitle:
    case kItemCount:
      break;
  }
  // Stands after the switch so that every path returns a text; kItemCount is no real item and
  // merely shares it.
  return "QUIT TO TITLE";
}

// [SECTION] layout

pw::Rect GUI_Pause::PauseButtonRect(int w, int h) {
  // On a 1920 x 1080 screen the side is 108 and the right margin 27, which puts the button at x =
  // 1785, y = 180.
  const int side = h / 10;
  return {static_cast<float>(w - side - h / 40), static_cast<float>(h / 6),
          static_cast<float>(side), static_cast<float>(side)};
}

// Six bars below the title row and above the hint, each 0.8·H wide (at most 0.9·W) and H div 12
// high, H div 10 apart.
pw::Rect GUI_Pause::ItemRect(int w, int h, int item) {
  const float width = std::min(static_cast<float>(h) * 0.8f, static_cast<float>(w) * 0.9f);
  // With H = 1080 the first bar starts at 308 and the sixth at 848, ending at 938; bars 90 high
  // and 108 apart leave gaps of 18.
  const int top = 2 * (h / 7) + item * (h / 10);
  return {(static_cast<float>(w) - width) * 0.5f, static_cast<float>(top), width,
          static_cast<float>(h / 12)};
}

// [SECTION] drawing

void GUI_Pause::OnGui(pw::Gui& gui) {
  const int w = gui.ScreenWidth(), h = gui.ScreenHeight();
  ComputeGrid(w, h);
  if (ShowTestGUI) DrawTestOverlay(gui, *MyStyleCenter);
  if (ShowPauseGUI)
    DrawScreen(gui, w, h);
  else if (CanPause())
    DrawPauseButton(gui, w, h);
}

void GUI_Pause::DrawPauseButton(pw::Gui& gui, int w, int h) {
  PauseButtonGuiPosition = PauseButtonRect(w, h);
  if (gui.Button(PauseButtonGuiPosition, PauseButtonTexture)) Pause();
}

void GUI_Pause::DrawScreen(pw::Gui& gui, int w, int h) {
  gui.color = pw::Color::White();
  // Twice: the game stays in sight, but its HUD no longer competes with the menu.
  const pw::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  gui.DrawTexture(screen, DimTexture);
  gui.DrawTexture(screen, DimTexture);
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::LargeSize(h);
  OutlineGUI2::DrawOutline(gui, GuiPosition2, kTitle, center, pw::Color::Red(), pw::Color::Yellow(),
                           HudText::LargeThickness(h));
  for (int i = 0; i < kItemCount; ++i) DrawItem(gui, w, h, static_cast<Item>(i));
  // Set again after the items, since each of them changes the size of this shared style.
  center.fontSize = HudText::TinySize(h);
  center.textColor = pw::Color::White();
  gui.Label(GuiPosition7, InputPrompts::PauseHint(World().Input().LastDevice()), center);
}

void GUI_Pause::DrawItem(pw::Gui& gui, int w, int h, Item item) {
  const pw::Rect r = ItemRect(w, h, item);
  // Stored before the click is handled, because OnItemClicked reads it back.
  ItemGuiPositions[static_cast<size_t>(item)] = r;
  const bool selected = Selected == item;
  // The click is only noted here and acted on at the end, so the bar is drawn in full before an
  // action can close the menu or change the selection.
  const bool clicked = gui.Button(r, selected ? SelectedBarTexture : BarTexture);
  pw::TextStyle& center = MySkin->GetStyle("MyStyleCenter");
  center.fontSize = HudText::SmallSize(h);
  if (selected)
    OutlineGUI2::DrawOutline(gui, r, ItemText(item), center, pw::Color::Red(), pw::Color::Yellow(),
                             HudText::SmallThickness(h));
  else {
    center.textColor = pw::Color::White();
    gui.Label(r, ItemText(item), center);
  }
  // A bar of 864 x 90 gives an inner rectangle 774 wide, inset by 45 on both sides.
  if (IsVolume(item)) {
    // The arrows stand inside the bar's rounded ends.
    const pw::Rect inner{r.x + r.height * 0.5f, r.y, r.width - r.height, r.height};
    for (pw::TextStyle* side : {MyStyleLeft, MyStyleRight}) {
      side->fontSize = HudText::SmallSize(h);
      side->textColor = selected ? pw::Color::Yellow() : pw::Color::White();
    }
    gui.Label(inner, "<", *MyStyleLeft);
    gui.Label(inner, ">", *MyStyleRight);
  }
  if (clicked) OnItemClicked(item, gui.PointerPosition().x);
}

}  // namespace purrwagon
