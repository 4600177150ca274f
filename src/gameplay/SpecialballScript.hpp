// A special ball placed in the play scene (a trigger volume): the car collects it once for ten
// points and six seconds.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {
class SceneObject;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class CollisionScript;

class SpecialballScript final : public pw::Component {
 public:
  static constexpr int kPoints = 10;
  static constexpr float kSeconds = 6;

  // Found by the start hook: the catch sound on "CollisionGoodball" and the car.
  pw::SoundSource* CollisionGoodballSound = nullptr;
  pw::SceneObject* purrwagon_root = nullptr;

  void OnStart() override;
  void OnTriggerEnter(pw::Collider& other) override;

 private:
  CollisionScript* CS = nullptr;  // looked up, as the car's rules live there
};

}  // namespace purrwagon
