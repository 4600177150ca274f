/*
 * Computes the rectangles and text sizes the screens share, from the screen size alone.
 * SetUpStyles runs once and needs MySkin; ComputeGrid runs in each GUI pass, before anything reads
 * the rows.
 */
#include "hud/HudCommon.hpp"

#include <string>

namespace purrwagon {

void HudCommon::SetUpStyles(int screenHeight) {
  // These point into the skin, so a size or colour set through them stays until it is set again.
  MyStyleCenter = &MySkin->GetStyle("MyStyleCenter");
  MyStyleLeft = &MySkin->GetStyle("MyStyleLeft");
  MyStyleRight = &MySkin->GetStyle("MyStyleRight");
  FontColor = pw::Color::White();
  const int size = screenHeight / 15;
  MyStyleCenter->fontSize = size;
  MyStyleLeft->fontSize = size;
  MyStyleRight->fontSize = size;
}

pw::Rect HudCommon::Row(int screenWidth, int screenHeight, float y) {
  return {0.0f, y, static_cast<float>(screenWidth), static_cast<float>(screenHeight / 7)};
}

pw::Rect HudCommon::BottomLeftSquare(int /*screenWidth*/, int h) {
  const float side = static_cast<float>(h / 6);
  // Subtracting the truncated side puts the lower edge exactly on the screen's: a height of 1000
  // gives side 166 and top 834.
  return {0.0f, static_cast<float>(h - h / 6), side, side};
}

pw::Rect HudCommon::BottomRightSquare(int w, int h) {
  const float side = static_cast<float>(h / 6);
  return {static_cast<float>(w - h / 6), static_cast<float>(h - h / 6), side, side};
}

void HudCommon::ComputeGrid(int w, int h) {
  // At a height of 1080 a row is 154, so the seven rows end at 1078 and two pixels stay free
  // below.
  const int u = h / 7;
  GuiPosition1 = Row(w, h, 0.0f);
  GuiPosition1_2 = Row(w, h, static_cast<float>(h) / 50.0f);
  GuiPosition2 = Row(w, h, static_cast<float>(1 * u));
  GuiPosition3 = Row(w, h, static_cast<float>(2 * u));
  GuiPosition4 = Row(w, h, static_cast<float>(3 * u));
  GuiPosition5 = Row(w, h, static_cast<float>(4 * u));
  GuiPosition6 = Row(w, h, static_cast<float>(5 * u));
  GuiPosition7 = Row(w, h, static_cast<float>(6 * u));
}

void HudCommon::DrawTestOverlay(pw::Gui& gui, pw::TextStyle& sizeStyle) const {
  // The labels are drawn in MyStyleCenter, so this size reaches them when the caller passes that
  // same style.
  sizeStyle.fontSize = gui.ScreenHeight() / 15;
  const pw::Rect* rows[] = {&GuiPosition1, &GuiPosition2, &GuiPosition3, &GuiPosition4,
                            &GuiPosition5, &GuiPosition6, &GuiPosition7};
  for (int i = 0; i < 7; ++i)
    gui.Label(*rows[i], "GuiPosition" + std::to_string(i + 1), *MyStyleCenter);
}

}  // namespace purrwagon
