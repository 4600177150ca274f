// The title screen: version and credits, the title, the call to action (in the words of the
// player's device), the selected fur with arrows to browse the furs, the button layout switch
// and the leaderboard button. A tap above the bottom band, Space or Return start a game with a
// usable fur, or ask for the video that unlocks a locked one; when no video can be shown the
// screen says so for a few seconds (the fur unlocker has meanwhile offered the last unlocked
// fur). Left/Right or A/D (the D-pad) browse the furs, the fur bar's halves too; L opens the
// leaderboard; Escape quits the game.
#pragma once

#include <string>

#include "cosmetics/FurSelectorScript.hpp"
#include "game/Messages.hpp"
#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_Start final : public pw::Component, public HudCommon {
 public:
  static constexpr int kPlayScene = 2;
  // Follows the version text on the first row.
  static constexpr const char* kCredits =
      " - A GAME BY THE PURRWAGON TEAM, 2024\nMUSIC: THE PURRWAGON STEP SEQUENCER";
  static constexpr const char* kNoVideo = "NO VIDEO RIGHT NOW \u2014 TRY AGAIN LATER";
  static constexpr float kNoVideoSeconds = 4.0f;

  // [SECTION] scene configuration (textures by name)
  pw::TextStyle* MyStyleCenterTst = nullptr;  // the invisible fur button's look (start hook)
  std::string LeaderboardTexture;
  std::string LeftHanded0Texture, LeftHanded1Texture;
  std::string SelectFurButtonTexture;

  // [SECTION] state
  int LeftHanded = 0;             // "LeftHanded" as last read
  std::string LeftHandedTexture;  // empty: no picture (a stored value other than 0 or 1)
  FurSelectorScript* FSS = nullptr;
  double NoVideoUntil = -1;  // game time until which kNoVideo shows

  // [SECTION] rectangles of the last GUI pass
  pw::Rect ArrowtextureGuiPosition, LeaderboardtextureGuiPosition;
  pw::Rect SelectFurButtonTextureGuiPosition, SelectFurButtonGuiPosition;

  GUI_Start() {
    Expose(message::kVideoUnavailable, [this] { VideoUnavailable(); });
  }
  void OnStart() override;
  void OnFrame() override;
  void OnGui(pw::Gui& gui) override;

 private:
  void DrawTexts(pw::Gui& gui, int w, int h);
  void DrawFurSelector(pw::Gui& gui, int w, int h);
  void DrawCornerButtons(pw::Gui& gui, int w, int h);
  void SwitchHandedness();
  void BrowseWithKeys();
  // No unlock video could be shown: say so for kNoVideoSeconds.
  void VideoUnavailable();
  bool FurUsable() const { return FSS->SelectedFurUnlocked || FSS->AllFursUnlocked; }
  // A game with a usable fur, or the video that unlocks the selected one.
  void StartGame();
};

}  // namespace purrwagon
