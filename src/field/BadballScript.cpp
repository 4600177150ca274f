#include "field/BadballScript.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameState.hpp"
#include "game/Tags.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

const BadballTargets& BadballTargets::Of(const pw::World& world) {
  const int64_t frame = world.Time().frameCount;
  if (&world == world_ && frame == frame_) return *this;
  world_ = &world;
  frame_ = frame;
  std::vector<Candidate> list;
  for (const char* wanted : {tag::kPlayer, tag::kGoodball})
    for (pw::SceneObject* o : world.FindAllWithTag(wanted))
      list.push_back({o, o->GetTransform().Position()});
  Set(std::move(list));
  return *this;
}

void BadballTargets::Set(std::vector<Candidate> list) {
  list_ = std::move(list);
  byX_.clear();
  // A candidate lost at a NaN x could never be the nearest; it would only break the sort.
  for (uint32_t i = 0; i < list_.size(); ++i)
    if (!std::isnan(list_[i].position.x)) byX_.push_back(i);
  std::sort(byX_.begin(), byX_.end(),
            [this](uint32_t a, uint32_t b) { return list_[a].position.x < list_[b].position.x; });
}

pw::SceneObject* BadballTargets::Nearest(pw::Vec3 from) const {
  uint32_t best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  bool found = false;
  // Whether candidate i beats the best so far: nearer, or as near and earlier in the list.
  auto consider = [&](uint32_t i) {
    const pw::Vec3 d = list_[i].position - from;
    const float squared = pw::Dot(d, d);
    if (squared < bestDistance || (found && squared == bestDistance && i < best)) {
      best = i;
      bestDistance = squared;
      found = true;
    }
  };
  // Candidates whose x alone lies farther than the best distance cannot win (nor tie).
  auto beyond = [&](uint32_t i) {
    const float dx = list_[i].position.x - from.x;
    return dx * dx > bestDistance;
  };
  const auto start =
      std::lower_bound(byX_.begin(), byX_.end(), from.x,
                       [this](uint32_t i, float x) { return list_[i].position.x < x; });
  for (auto it = start; it != byX_.end() && !beyond(*it); ++it) consider(*it);
  for (auto it = start; it != byX_.begin() && !beyond(*(it - 1)); --it) consider(*(it - 1));
  return found ? list_[best].object : nullptr;
}

void BadballScript::OnFrame() {
  if (!targets) targets = std::make_shared<BadballTargets>();
  pw::Transform& self = GetTransform();
  const pw::Vec3 p = self.Position();
  if (pw::SceneObject* best = targets->Of(World()).Nearest(p)) {
    target = &best->GetTransform();
    targetId_ = best->Id();
  }
  if (target && TargetExists() && !CountdownState::GameOver)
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
