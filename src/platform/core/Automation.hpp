// What automation (the trace, replays) reads of a world beyond its objects: class-wide game state
// the game registers by name, and the velocity of an object's rigid body, which the physics
// layer provides (the core knows no bodies).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class SceneObject;

class Automation {
 public:
  // The velocity of an object's rigid body (zero without one).
  using VelocityProbe = std::function<Vec3(const SceneObject&)>;
  void SetVelocityProbe(VelocityProbe probe) { velocityProbe_ = std::move(probe); }
  Vec3 VelocityOf(const SceneObject& o) const {
    return velocityProbe_ ? velocityProbe_(o) : Vec3{};
  }
  // What the trace follows, as the game names it: the object it reports as "car" (found by name,
  // hidden or not) and the tags whose objects it counts, in this order.
  struct TraceSubject {
    std::string root;
    std::vector<std::string> countedTags;
  };
  void SetTraceSubject(TraceSubject subject) { traceSubject_ = std::move(subject); }
  const TraceSubject& TracedSubject() const { return traceSubject_; }
  // Class-wide game state the trace reports, keyed "Class.member"; a key given again replaces
  // its probe and keeps its place.
  using StateProbe = std::function<Json()>;
  void AddStateProbe(const std::string& key, StateProbe probe);
  // Every probe's value, in the order the keys were first added.
  Json StateSnapshot() const;

 private:
  std::vector<std::pair<std::string, StateProbe>> probes_;
  VelocityProbe velocityProbe_;
  TraceSubject traceSubject_;
};

}  // namespace pw
