// The floating "+3s" label: a caught good ball's seconds, drifting up and right.
#pragma once

#include "hud/FloatingLabel.hpp"

namespace purrwagon {

class GUI_IncreaseTime final : public pw::Component, public HudCommon {
 public:
  static constexpr FloatingLabelLook kLook{"+3s", pw::Color::Red(), pw::Color::Yellow(), 3.0f,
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
