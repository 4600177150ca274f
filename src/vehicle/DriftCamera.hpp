// A chase camera: approaches a target point exponentially and looks at the car, or jumps to a
// fixed side view that the player toggles with a key or the camera button.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/input/Input.hpp"

namespace pw {
class Transform;
}

namespace purrwagon {

class DriftCamera final : public pw::Component {
 public:
  // When the camera moves and which key switches the view.
  struct AdvancedOptions {
    bool updateCameraInUpdate = false;
    bool updateCameraInFixedUpdate = true;
    bool updateCameraInLateUpdate = false;
    pw::Key switchViewKey = pw::Key::Space;
  };

  // [SECTION] scene configuration
  float smoothing = 6;                      // approach rate per second
  pw::Transform* lookAtTarget = nullptr;    // looked at in the chase view
  pw::Transform* positionTarget = nullptr;  // where the chase view wants to be
  pw::Transform* sideView = nullptr;        // the pose of the side view
  AdvancedOptions advancedOptions;

  // [SECTION] game state: never reset, so the view chosen in one game carries into the next
  static inline bool m_ShowingSideView = false;

  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  // Moves the camera by one step of `dt` seconds. Between physics steps the car is drawn
  // between its last two steps: a camera moved in a frame hook follows the targets as drawn
  // (`followDrawn`), one moved in the physics step follows the step's own poses.
  void UpdateCamera(float dt, bool followDrawn);
};

}  // namespace purrwagon
