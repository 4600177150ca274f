// Presses the car to the ground: on open terrain with three times gravity on top of its own
// gravity; in a loop (RelativeDownforce) towards its own floor, held in the loops' plane x = 0.
#pragma once

#include "game/GameState.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class RigidBody;
}

namespace purrwagon {

// Its game state (DownforceState) is reset by its start hook.
class AddDownforce final : public pw::Component, public DownforceState {
 public:
  static constexpr float kGravityFactor = 3;          // extra world-down pull, × gravity
  static constexpr float kLoopPull = 20;              // m/s² towards the car's floor in a loop
  static constexpr pw::Vec3 kCenterOfMass{0, -1, 0};  // below the object's origin

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  pw::RigidBody* rb_ = nullptr;
};

}  // namespace purrwagon
