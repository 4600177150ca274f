#include "field/BadballScript.hpp"

#include <algorithm>
#include <limits>

#include "gameplay/GUI_Countdown.hpp"
#include "platform/core/World.hpp"

namespace purrwagon {

pw::SceneObject* BadballScript::Nearest(const pw::World& world, pw::Vec3 from) {
  // One pass without allocating: the best of each tag, then the car unless a ball is strictly
  // nearer, which is the first minimum of the list "cars, then balls".
  constexpr float kNone = std::numeric_limits<float>::infinity();
  pw::SceneObject* car = nullptr;
  pw::SceneObject* ball = nullptr;
  float carDistance = kNone, ballDistance = kNone;
  for (const auto& o : world.Objects()) {
    const std::string& tag = o->Tag();
    const bool isCar = tag == "Player";
    if (!isCar && tag != "Goodball") continue;
    if (!o->Live()) continue;
    const pw::Vec3 d = o->GetTransform().Position() - from;
    const float squared = pw::Dot(d, d);
    if (isCar && squared < carDistance) {
      car = o.get();
      carDistance = squared;
    } else if (!isCar && squared < ballDistance) {
      ball = o.get();
      ballDistance = squared;
    }
  }
  return ballDistance < carDistance ? ball : car;
}

void BadballScript::OnFrame() {
  pw::Transform& self = GetTransform();
  const pw::Vec3 p = self.Position();
  if (pw::SceneObject* best = Nearest(World(), p)) {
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
