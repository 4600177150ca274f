#include "vehicle/DriftCamera.hpp"

#include <algorithm>

#include "gameplay/GUI_Countdown.hpp"
#include "platform/core/World.hpp"

namespace purrwagon {

void DriftCamera::OnPhysicsStep() {
  if (advancedOptions.updateCameraInFixedUpdate) UpdateCamera(World().Time().fixedDeltaTime);
}

void DriftCamera::OnFrame() {
  // The key is ignored once the game is over (the camera button is not).
  if (World().Input().GetKeyDown(advancedOptions.switchViewKey) && !GUI_Countdown::GameOver)
    m_ShowingSideView = !m_ShowingSideView;
  if (advancedOptions.updateCameraInUpdate) UpdateCamera(World().DeltaTime());
}

void DriftCamera::OnLateFrame() {
  if (advancedOptions.updateCameraInLateUpdate) UpdateCamera(World().DeltaTime());
}

void DriftCamera::UpdateCamera(float dt) {
  pw::Transform& t = GetTransform();
  if (m_ShowingSideView) {
    t.SetPosition(sideView->Position());
    t.SetRotation(sideView->Rotation());
    return;
  }
  float k = std::clamp(dt * smoothing, 0.0f, 1.0f);
  t.SetPosition(pw::Lerp(t.Position(), positionTarget->Position(), k));
  if (lookAtTarget) t.LookAt(lookAtTarget->Position(), pw::Vec3::Up());
}

}  // namespace purrwagon
