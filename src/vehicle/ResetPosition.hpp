// R puts the car back at the reset point, upright, out of loop mode, and meows.
#pragma once

#include "game/Messages.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class RigidBody;
class SceneObject;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class CollisionScript;

class ResetPosition final : public pw::Component {
 public:
  static constexpr pw::Vec3 kResetPoint{0, 3.75f, -75};

  pw::SceneObject* purrwagon_root = nullptr;  // the car's root object
  pw::SoundSource* MeowSound = nullptr;       // played after every reset

  ResetPosition() {
    Expose(message::kResetPositionFunction, [this] { ResetPositionFunction(); });
  }
  void OnStart() override;
  void OnFrame() override;
  // Leaves loop mode and places the car at the reset point with no rotation.
  void ResetPositionFunction();

 private:
  CollisionScript* CS = nullptr;
  pw::RigidBody* rb = nullptr;
};

}  // namespace purrwagon
