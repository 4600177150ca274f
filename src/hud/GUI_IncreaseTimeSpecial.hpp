// The floating "+6s" label: the special ball's seconds, drifting up and right.
#pragma once

#include "hud/FloatingLabel.hpp"

namespace purrwagon {

class GUI_IncreaseTimeSpecial final : public pw::Component, public HudCommon {
 public:
  static constexpr FloatingLabelLook kLook{"+6s", pw::Color::Red(), pw::Color::Yellow(), 3.0f,
                                           -3.0f};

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
