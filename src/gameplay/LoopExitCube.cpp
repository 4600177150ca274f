/*
 * Leaves loop mode through the car's collision script when a collider tagged as the player enters
 * or leaves the volume.
 */
#include "gameplay/LoopExitCube.hpp"

#include "game/Tags.hpp"
#include "gameplay/CollisionScript.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"

namespace purrwagon {

void LoopExitCube::OnStart() {
  CS = purrwagon_root->Get<CollisionScript>();
}

void LoopExitCube::OnTriggerEnter(pw::Collider& other) {
  Leave(other);
}

void LoopExitCube::OnTriggerExit(pw::Collider& other) {
  Leave(other);
}

// One drive through calls this twice, so ExitLoopFunction has to bear repetition.
void LoopExitCube::Leave(pw::Collider& other) {
  if (other.Object().Tag() == tag::kPlayer) CS->ExitLoopFunction();
}

}  // namespace purrwagon
