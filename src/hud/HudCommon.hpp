// What every GUI_ screen shares: the style set and its three text styles, the HUD grid of seven
// full-width rows recomputed in every GUI pass, and the debugging overlay that names the rows.
// The HUD is laid out in whole pixels: a row is H div 7, a corner square H div 6 and so on, in
// integer division on purpose, so that rows, buttons and text sit on pixel edges at every size.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/gui/Gui.hpp"

namespace purrwagon {

// Font sizes and outline thicknesses of the screens' text, from the screen height.
struct HudText {
  static int BaseSize(int h) { return static_cast<int>(static_cast<float>(h) / 15.0f); }
  static int LargeSize(int h) { return static_cast<int>(static_cast<float>(h) / 7.5f); }
  static float BaseThickness(int h) { return (static_cast<float>(h) / 15.0f) / 25.0f; }
  static float LargeThickness(int h) { return (static_cast<float>(h) / 7.5f) / 25.0f; }
  // Small text (the fur name, the game-over screen's bottom label, menus) and tiny text (credits,
  // hints).
  static int SmallSize(int h) { return static_cast<int>(static_cast<float>(h) / 22.5f); }
  static float SmallThickness(int h) { return (static_cast<float>(h) / 22.5f) / 25.0f; }
  static int TinySize(int h) { return static_cast<int>(static_cast<float>(h) / 33.75f); }
  static float TinyThickness(int h) { return (static_cast<float>(h) / 33.75f) / 25.0f; }
};

struct HudCommon {
  // [SECTION] scene configuration
  bool ShowTestGUI = false;
  pw::StyleSet* MySkin = nullptr;

  // [SECTION] set by the start hook
  pw::TextStyle* MyStyleCenter = nullptr;
  pw::TextStyle* MyStyleLeft = nullptr;
  pw::TextStyle* MyStyleRight = nullptr;
  pw::Color FontColor;

  // [SECTION] the HUD grid, recomputed in every GUI pass
  pw::Rect GuiPosition;  // declared beside the rows; nothing uses it
  pw::Rect GuiPosition1, GuiPosition1_2, GuiPosition2, GuiPosition3, GuiPosition4, GuiPosition5,
      GuiPosition6, GuiPosition7;

  // Looks the three styles up in MySkin, sets FontColor to white and the base font size H div 15.
  void SetUpStyles(int screenHeight);
  // The seven rows (row k at (k−1)·(H div 7)) and GuiPosition1_2 at H / 50.
  void ComputeGrid(int screenWidth, int screenHeight);
  // The corner squares of side H div 6 at the bottom of the screen (the screens' icon buttons).
  static pw::Rect BottomLeftSquare(int screenWidth, int screenHeight);
  static pw::Rect BottomRightSquare(int screenWidth, int screenHeight);
  // One full-width row of the grid at a given y.
  static pw::Rect Row(int screenWidth, int screenHeight, float y);
  // The row names drawn into the rows; sizeStyle gets the base font size first.
  void DrawTestOverlay(pw::Gui& gui, pw::TextStyle& sizeStyle) const;
};

}  // namespace purrwagon
