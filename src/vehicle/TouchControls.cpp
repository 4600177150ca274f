/*
 * Turns button messages into two shared driving integers and decides which button canvas is
 * visible. The constructor binds each message name to its handler; OnStart then zeroes the
 * integers and sets the canvases from the keyboard setting or the stored handedness. The camera
 * button flips a static flag on DriftCamera instead.
 */
#include "vehicle/TouchControls.hpp"

#include "game/Messages.hpp"
#include "game/PrefKeys.hpp"
#include "platform/world/World.hpp"
#include "vehicle/DriftCamera.hpp"

namespace purrwagon {

TouchControls::TouchControls() {
  Expose(message::kButtonLeftPointerDown, [this] { ButtonLeftPointerDown(); });
  Expose(message::kButtonLeftPointerUp, [this] { ButtonLeftPointerUp(); });
  Expose(message::kButtonRightPointerDown, [this] { ButtonRightPointerDown(); });
  Expose(message::kButtonRightPointerUp, [this] { ButtonRightPointerUp(); });
  Expose(message::kButtonForwardPointerDown, [this] { ButtonForwardPointerDown(); });
  Expose(message::kButtonForwardPointerUp, [this] { ButtonForwardPointerUp(); });
  Expose(message::kButtonBackwardPointerDown, [this] { ButtonBackwardPointerDown(); });
  Expose(message::kButtonBackwardPointerUp, [this] { ButtonBackwardPointerUp(); });
  Expose(message::kButtonCameraPointerClick, [this] { ButtonCameraPointerClick(); });
}

void TouchControls::OnStart() {
  // No button state survives from the last game.
  TouchInputHorizontal = 0;
  TouchInputVertical = 0;
  // Both canvases must be assigned even for keyboard driving, because they are dereferenced here
  // to hide them.
  if (KeyboardControls) {
    CanvasButtonsLeftHanded->SetActive(false);
    CanvasButtonsRightHanded->SetActive(false);
    return;
  }
  // A value other than 0 or 1 matches neither branch, so both canvases keep the visibility they
  // had.
  LeftHanded = World().Prefs().GetInt(prefkey::kLeftHanded);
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
