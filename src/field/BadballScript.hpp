// On every bad ball: each frame it turns at once towards the nearest of the car and the good
// balls (the car wins ties) and flies forward at `speed`, moved by setting its position. After
// the game it flies on without turning.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class SceneObject;
class Transform;
class World;
}  // namespace pw

namespace purrwagon {

// The candidates of one frame, gathered once and shared by all the bad balls of a world: the
// frame hooks that run between two bad balls move and remove no candidate, and with hundreds of
// balls a search of the whole scene per ball would cost more than the physics.
class BadballTargets {
 public:
  struct Candidate {
    pw::SceneObject* object;
    pw::Vec3 position;
  };
  // The live objects tagged "Player", then those tagged "Goodball", in creation order, as they
  // stand in the world's current frame.
  const BadballTargets& Of(const pw::World& world);
  void Set(std::vector<Candidate> list);
  const std::vector<Candidate>& List() const { return list_; }
  // The first candidate in list order at the least squared distance from `from`, or null when
  // there is none. The same answer as a scan of the whole list, found by sweeping out from
  // `from` along x: a bad ball hunts among a hundred and fifty candidates every frame.
  pw::SceneObject* Nearest(pw::Vec3 from) const;

 private:
  const pw::World* world_ = nullptr;
  int64_t frame_ = -1;
  std::vector<Candidate> list_;
  std::vector<uint32_t> byX_;  // indices into list_, by rising x
};

class BadballScript : public pw::Component {
 public:
  static constexpr float kSpeed = 10;  // units per second

  pw::Transform* target = nullptr;  // the last candidate chosen; may have been destroyed since
  float speed = 0;                  // set by the start hook
  // Shared by the balls of one world (the template sets it); without it a ball gathers its own.
  std::shared_ptr<BadballTargets> targets;

  void OnStart() override { speed = kSpeed; }
  void OnFrame() override;

 private:
  bool TargetExists() const;
  uint64_t targetId_ = 0;  // `target`'s object, to tell whether it still exists
};

}  // namespace purrwagon
