// The floating "-3s" label: a bad ball's lost seconds, drifting up and left.
#pragma once

#include "hud/FloatingLabel.hpp"

namespace purrwagon {

class GUI_DecreaseTime final : public pw::Component, public HudCommon {
 public:
  static constexpr FloatingLabelLook kLook{"-3s", pw::Color::Yellow(), pw::Color::Red(), -3.0f,
                                           -3.0f};

  void OnStart() override {
    StartSequence(floating_label::Run(*this, *this, GuiPositionDecreaseTime));
  }
  void OnFrame() override { floating_label::Move(*this, GuiPositionDecreaseTime, kLook); }
  void OnGui(pw::Gui& gui) override {
    floating_label::Draw(gui, *this, GuiPositionDecreaseTime, kLook);
  }

 private:
  pw::Rect GuiPositionDecreaseTime;
};

}  // namespace purrwagon
