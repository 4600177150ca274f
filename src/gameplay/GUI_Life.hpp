// The lives of a game (always 7: nothing in the game takes one) and their HUD label.
#pragma once

#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"

namespace purrwagon {

class GUI_Life final : public pw::Component, public HudCommon {
 public:
  static inline int Lives = 7;
  static constexpr int kStartLives = 7;

  // Declared for a game that ends by lives; nothing sets or reads them while lives stay 7.
  pw::SceneObject* purrwagon_root = nullptr;
  pw::SceneObject* CanvasButtons = nullptr;

  void OnStart() override;
  void OnGui(pw::Gui& gui) override;

 private:
  bool GameOver = false;
};

}  // namespace purrwagon
