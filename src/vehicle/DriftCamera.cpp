/*
 * Moves the camera through one shared step, UpdateCamera, which the physics, frame and late-frame
 * hooks each call only when their own option is set. Each enabled hook moves it again, so with two
 * on the chase closes in faster.
 */
#include "vehicle/DriftCamera.hpp"

#include <algorithm>

#include "game/GameState.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void DriftCamera::OnPhysicsStep() {
  if (advancedOptions.updateCameraInFixedUpdate) UpdateCamera(World().Time().fixedDeltaTime, false);
}

void DriftCamera::OnFrame() {
  // The key is ignored once the game is over (the camera button is not).
  if (World().Input().GetKeyDown(advancedOptions.switchViewKey) && !CountdownState::GameOver)
    m_ShowingSideView = !m_ShowingSideView;
  if (advancedOptions.updateCameraInUpdate) UpdateCamera(World().DeltaTime(), true);
}

void DriftCamera::OnLateFrame() {
  if (advancedOptions.updateCameraInLateUpdate) UpdateCamera(World().DeltaTime(), true);
}

void DriftCamera::UpdateCamera(float dt, bool followDrawn) {
  auto position = [followDrawn](const pw::Transform& target) {
    return followDrawn ? target.DrawnPosition() : target.Position();
  };
  pw::Transform& t = GetTransform();
  if (m_ShowingSideView) {
    t.SetPosition(position(*sideView));
    t.SetRotation(followDrawn ? sideView->DrawnRotation() : sideView->Rotation());
    return;
  }
  // The share of the remaining gap closed in this step: smoothing 6 and a dt of 0.02 s give 0.12.
  // The clamp keeps a long step from overshooting the target.
  float k = std::clamp(dt * smoothing, 0.0f, 1.0f);
  t.SetPosition(pw::Lerp(t.Position(), position(*positionTarget), k));
  if (lookAtTarget) t.LookAt(position(*lookAtTarget), pw::Vec3::Up());
}

}  // namespace purrwagon
