#include "field/BadballScript.hpp"

#include <algorithm>
#include <limits>

#include "gameplay/GUI_Countdown.hpp"
#include "platform/core/World.hpp"

namespace purrwagon {

const std::vector<BadballTargets::Candidate>& BadballTargets::Of(const pw::World& world) {
  const int64_t frame = world.Time().frameCount;
  if (&world == world_ && frame == frame_) return list_;
  world_ = &world;
  frame_ = frame;
  list_.clear();
  for (const char* tag : {"Player", "Goodball"})
    for (const auto& o : world.Objects())
      if (o->Tag() == tag && o->Live()) list_.push_back({o.get(), o->GetTransform().Position()});
  return list_;
}

pw::SceneObject* BadballScript::Nearest(const std::vector<BadballTargets::Candidate>& candidates,
                                        pw::Vec3 from) {
  pw::SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& c : candidates) {
    const pw::Vec3 d = c.position - from;
    const float squared = pw::Dot(d, d);
    if (squared < bestDistance) {  // a tie keeps the earlier candidate
      best = c.object;
      bestDistance = squared;
    }
  }
  return best;
}

void BadballScript::OnFrame() {
  if (!targets) targets = std::make_shared<BadballTargets>();
  pw::Transform& self = GetTransform();
  const pw::Vec3 p = self.Position();
  if (pw::SceneObject* best = Nearest(targets->Of(World()), p)) {
    target = &best->GetTransform();
    targetId_ = best->Id();
  }
  if (target && TargetExists() && !GUI_Countdown::GameOver)
    self.LookAt(target->Position(), self.Up());
  self.SetPosition(p + self.Forward() * (speed * World().DeltaTime()));
}

// Objects are kept in creation order (ids rise), and a destroyed one is gone from the list by
// the next frame: look the id up rather than trust the pointer.
bool BadballScript::TargetExists() const {
  const auto& objects = World().Objects();
  auto it = std::lower_bound(objects.begin(), objects.end(), targetId_,
                             [](const auto& o, uint64_t id) { return o->Id() < id; });
  return it != objects.end() && (*it)->Id() == targetId_ && !(*it)->Destroyed();
}

}  // namespace purrwagon
