// The car's contact rules, on purrwagon_root: a good ball caught adds a point and three seconds,
// a bad ball that hits takes three seconds (and every thirtieth hit brings a new wave of bad
// balls), a loop piece switches the car into loop mode and pushes it round, the terrain switches
// it back.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Sequence.hpp"

namespace pw {
class AnimationPlayer;
class RigidBody;
class SceneObject;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class LoadBadballs;

class CollisionScript : public pw::Component {
 public:
  static constexpr int kPointsPerGoodball = 1;
  static constexpr float kSecondsPerGoodball = 3;
  static constexpr float kSecondsPerBadball = 3;
  static constexpr int kBadballsPerWave = 30;  // hits that bring the next wave
  static constexpr float kLoopPush = 250000;   // N along the car's forward while on a loop
  static constexpr float kTailShakeSeconds = 1;

  // [SECTION] scene configuration
  pw::SoundSource* CollisionGoodballSound = nullptr;
  pw::SoundSource* CollisionBadballSound = nullptr;
  pw::SceneObject* purrwagon_prefab = nullptr;  // the model, with the tail's AnimationPlayer
  int BadballsDestroyed = 0;                    // hits since the last wave (reset at start)
  pw::SceneObject* Scripts = nullptr;           // carries LoadBadballs
  pw::RigidBody* rb = nullptr;                  // this object's body (set by the start hook)
  pw::SoundSource* MotorSoundAudioSource = nullptr;
  pw::SoundSource* Music1 = nullptr;
  pw::SoundSource* Music2 = nullptr;

  CollisionScript();

  void OnStart() override;
  void OnContactBegin(const pw::Contact& contact) override;
  void OnContactStay(const pw::Contact& contact) override;
  // Bad balls are triggers (a ball moved by position must never shove the car), so their hits
  // arrive here; the same rules apply.
  void OnTriggerEnter(pw::Collider& other) override;

  // Leaves loop mode: world-down downforce, gravity on, engine and drive music audible, loop
  // music stopped. Also called by LoopExitCube and the car reset.
  void ExitLoopFunction();
  // A new tail-shake sequence: "tailshake", then "tail" a second later.
  virtual pw::Sequence shaketail();

 private:
  void Touch(pw::SceneObject& other);
  void CatchGoodball(pw::SceneObject& ball);
  void HitByBadball(pw::SceneObject& ball);
  void EnterLoop();

  pw::AnimationPlayer* anim = nullptr;
  LoadBadballs* LB = nullptr;
};

}  // namespace purrwagon
