// The driver's on-screen buttons: their state as two class-wide integers that the car controller
// reads every physics step, the choice of button layout by handedness, or keyboard driving.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {
class SceneObject;
}

namespace purrwagon {

class TouchControls final : public pw::Component {
 public:
  // [SECTION] scene configuration
  bool KeyboardControls = true;  // drive from the keyboard axes and show no buttons

  // [SECTION] game state: -1, 0 or +1 (reset by the start hook of each game)
  static inline int TouchInputHorizontal = 0;  // -1 left held, +1 right held
  static inline int TouchInputVertical = 0;    // +1 forward held, -1 backward held

  pw::SceneObject* CanvasButtonsLeftHanded = nullptr;   // shown when "LeftHanded" is 0
  pw::SceneObject* CanvasButtonsRightHanded = nullptr;  // shown when "LeftHanded" is 1

  TouchControls();
  void OnStart() override;

  // [SECTION] the buttons' handlers (each only writes its variable; the last event wins)
  void ButtonLeftPointerDown() { TouchInputHorizontal = -1; }
  void ButtonLeftPointerUp() { TouchInputHorizontal = 0; }
  void ButtonRightPointerDown() { TouchInputHorizontal = 1; }
  void ButtonRightPointerUp() { TouchInputHorizontal = 0; }
  void ButtonForwardPointerDown() { TouchInputVertical = 1; }
  void ButtonForwardPointerUp() { TouchInputVertical = 0; }
  void ButtonBackwardPointerDown() { TouchInputVertical = -1; }
  void ButtonBackwardPointerUp() { TouchInputVertical = 0; }
  // Switches the play camera between its chase view and its side view.
  void ButtonCameraPointerClick();

 private:
  int LeftHanded = 0;
};

}  // namespace purrwagon
