// The pause screen of the play scene. Escape or P (a gamepad's start button), the pause button
// under the score, or the window losing focus pause a running game; the screen dims the game and
// offers RESUME, the MUSIC and SOUND volumes, FULLSCREEN, RENDER SCALE (AUTO, 100 %, 75 %, 50 %)
// and QUIT TO TITLE. Up and down choose, left and right change, Return or Space take the chosen
// item, Escape or P resume; a tap takes an item, and a tap on the left or right half of a volume
// lowers or raises it. While it is up
// no game time passes (World::SetGamePaused); this screen runs on alone.
#pragma once

#include <array>
#include <string>

#include "hud/HudCommon.hpp"
#include "platform/core/Backends.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_Pause final : public pw::Component, public HudCommon {
 public:
  enum Item { Resume, MusicVolume, SoundVolume, Fullscreen, RenderScale, QuitToTitle, kItemCount };
  static constexpr int kTitleScene = 1;
  static constexpr int kGuiOrder = 100;  // over the HUD, the floating labels and the buttons
  static constexpr const char* kTitle = "PAUSED";

  // The pause screen is up (game state; reset by the start hook).
  static inline bool ShowPauseGUI = false;

  // [SECTION] scene configuration (textures by name)
  std::string DimTexture, BarTexture, SelectedBarTexture, PauseButtonTexture;

  // [SECTION] state
  int Selected = Resume;
  pw::Rect PauseButtonGuiPosition;
  std::array<pw::Rect, kItemCount> ItemGuiPositions{};

  void OnStart() override;
  void OnFrame() override;
  void OnGui(pw::Gui& gui) override;
  void OnDisable() override;  // leaving the scene while paused leaves the world running
  bool RunsWhilePaused() const override { return true; }
  int GuiOrder() const override { return kGuiOrder; }

  void Pause();
  void ResumeGame();
  // What a key press or a tap does to an item: take it, or change it by whole steps.
  void Activate(Item item);
  void Change(Item item, int steps);
  // The text an item shows now ("MUSIC 70 %").
  std::string ItemText(Item item);

  // [SECTION] layout on a W × H screen (GUI pixels)
  static pw::Rect PauseButtonRect(int w, int h);
  static pw::Rect ItemRect(int w, int h, int item);

 private:
  bool CanPause() const;  // a game is on: not over, nothing covers it
  void HandleKeys();
  void DrawPauseButton(pw::Gui& gui, int w, int h);
  void DrawScreen(pw::Gui& gui, int w, int h);
  void DrawItem(pw::Gui& gui, int w, int h, Item item);
  void OnItemClicked(Item item, float pointerX);
  static constexpr int kRenderScaleModes = 4;  // AUTO, 100 %, 75 %, 50 %
  static bool IsVolume(Item item) { return item == MusicVolume || item == SoundVolume; }
  static pw::AudioBus BusOf(Item item) {
    return item == MusicVolume ? pw::AudioBus::Music : pw::AudioBus::Sound;
  }
};

}  // namespace purrwagon
