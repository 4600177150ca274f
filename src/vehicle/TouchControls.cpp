#include "vehicle/TouchControls.hpp"

#include "platform/world/World.hpp"
#include "vehicle/DriftCamera.hpp"

namespace purrwagon {

TouchControls::TouchControls() {
  Expose("ButtonLeftPointerDown", [this] { ButtonLeftPointerDown(); });
  Expose("ButtonLeftPointerUp", [this] { ButtonLeftPointerUp(); });
  Expose("ButtonRightPointerDown", [this] { ButtonRightPointerDown(); });
  Expose("ButtonRightPointerUp", [this] { ButtonRightPointerUp(); });
  Expose("ButtonForwardPointerDown", [this] { ButtonForwardPointerDown(); });
  Expose("ButtonForwardPointerUp", [this] { ButtonForwardPointerUp(); });
  Expose("ButtonBackwardPointerDown", [this] { ButtonBackwardPointerDown(); });
  Expose("ButtonBackwardPointerUp", [this] { ButtonBackwardPointerUp(); });
  Expose("ButtonCameraPointerClick", [this] { ButtonCameraPointerClick(); });
}

void TouchControls::OnStart() {
  // No button state survives from the last game.
  TouchInputHorizontal = 0;
  TouchInputVertical = 0;
  if (KeyboardControls) {
    CanvasButtonsLeftHanded->SetActive(false);
    CanvasButtonsRightHanded->SetActive(false);
    return;
  }
  LeftHanded = World().Prefs().GetInt("LeftHanded");
  if (LeftHanded == 0) {
    CanvasButtonsLeftHanded->SetActive(true);
    CanvasButtonsRightHanded->SetActive(false);
  } else if (LeftHanded == 1) {
    CanvasButtonsLeftHanded->SetActive(false);
    CanvasButtonsRightHanded->SetActive(true);
  }
}

void TouchControls::ButtonCameraPointerClick() {
  DriftCamera::m_ShowingSideView = !DriftCamera::m_ShowingSideView;
}

}  // namespace purrwagon
