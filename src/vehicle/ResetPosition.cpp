#include "vehicle/ResetPosition.hpp"

#include "gameplay/CollisionScript.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void ResetPosition::OnStart() {
  CS = purrwagon_root->Get<CollisionScript>();
  rb = purrwagon_root->Get<pw::RigidBody>();
}

void ResetPosition::OnFrame() {
  if (World().Input().GetKeyDown(pw::Key::R)) ResetPositionFunction();
}

void ResetPosition::ResetPositionFunction() {
  CS->ExitLoopFunction();
  // Kinematic while it is placed, so that physics does not move it meanwhile.
  rb->SetKinematic(true);
  pw::Transform& t = purrwagon_root->GetTransform();
  t.SetPosition(kResetPoint);
  t.SetRotation(pw::Quat::Identity());
  rb->SetKinematic(false);
  MeowSound->Play();
}

}  // namespace purrwagon
