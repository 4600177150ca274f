// The floating "+1" label: a caught good ball's point, sliding right.
#pragma once

#include "hud/FloatingLabel.hpp"

namespace purrwagon {

// Holds only the look and the rectangle; the shared functions place, move and draw the label.
class GUI_IncreaseScore final : public pw::Component, public HudCommon {
 public:
  // At H = 1080 the divisor 1.5 slides the label 720 pixels right during its one second.
  static constexpr FloatingLabelLook kLook{"+1", pw::Color::Red(), pw::Color::Yellow(), 1.5f, 0.0f};

  void OnStart() override {
    StartSequence(floating_label::Run(*this, *this, GuiPositionIncreaseTime));
  }
  void OnFrame() override { floating_label::Move(*this, GuiPositionIncreaseTime, kLook); }
  void OnGui(pw::Gui& gui) override {
    floating_label::Draw(gui, *this, GuiPositionIncreaseTime, kLook);
  }

 private:
  pw::Rect GuiPositionIncreaseTime;
};

}  // namespace purrwagon
