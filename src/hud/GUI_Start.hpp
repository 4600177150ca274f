// The title screen: version and credits, the title, the call to action, the selected fur with
// arrows to browse the furs, the button layout switch and the leaderboard button. A tap above the
// bottom band, Space or Return start a game with a usable fur, or ask for the video that unlocks
// a locked one. Escape quits the game.
#pragma once

#include <string>

#include "cosmetics/FurSelectorScript.hpp"
#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_Start final : public pw::Component, public HudCommon {
 public:
  static constexpr int kPlayScene = 2;
  // Follows the version text on the first row.
  static constexpr const char* kCredits =
      " - A GAME BY THE PURRWAGON TEAM, 2024\nMUSIC: THE PURRWAGON STEP SEQUENCER";

  // [SECTION] scene configuration (textures by name)
  pw::TextStyle* MyStyleCenterTst = nullptr;  // the invisible fur button's look (start hook)
  std::string LeaderboardTexture;
  std::string LeftHanded0Texture, LeftHanded1Texture;
  std::string SelectFurButtonTexture;

  // [SECTION] state
  int LeftHanded = 0;             // "LeftHanded" as last read
  std::string LeftHandedTexture;  // empty: no picture (a stored value other than 0 or 1)
  FurSelectorScript* FSS = nullptr;

  // [SECTION] rectangles of the last GUI pass
  pw::Rect ArrowtextureGuiPosition, LeaderboardtextureGuiPosition;
  pw::Rect SelectFurButtonTextureGuiPosition, SelectFurButtonGuiPosition;

  void OnStart() override;
  void OnFrame() override;
  void OnGui(pw::Gui& gui) override;

 private:
  void DrawTexts(pw::Gui& gui, int w, int h);
  void DrawFurSelector(pw::Gui& gui, int w, int h);
  void DrawCornerButtons(pw::Gui& gui, int w, int h);
  void SwitchHandedness();
  bool FurUsable() const { return FSS->SelectedFurUnlocked || FSS->AllFursUnlocked; }
  // A game with a usable fur, or the video that unlocks the selected one.
  void StartGame();
};

}  // namespace purrwagon
