// Internal to the physics layer: which pairs of objects touch after a step, and how that
// changed since the step before. Pairs are keyed by the objects' creation ids, so the events
// come out in the same order in every run.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/State.hpp"

namespace pw::physics_detail {

struct PairKey {
  uint64_t lo;
  uint64_t hi;
  bool trigger;
  auto operator<=>(const PairKey&) const = default;
};

struct PairSide {
  Proxy* proxy;
  Collider* collider;
};

struct PairRecord {
  PairSide a;  // the object with the lower id
  PairSide b;
  btVector3 point;
  btVector3 normalOnA;  // from b towards a
  float depth;          // signed distance of that point (negative: overlapping)
};

struct TrackedEvent {
  PhysicsEvent::Type type;
  PairKey key;
  PairRecord pair;
};

class ContactTracker {
 public:
  // Reads the dispatcher's manifolds and appends this step's begin/stay/end events, in key order.
  void Collect(btDispatcher& dispatcher, std::vector<TrackedEvent>& out);
  // Forgets the pairs of a proxy or a collider that left the world (no end event follows).
  void Forget(const Proxy* proxy);
  void ForgetCollider(const Collider* collider);
  size_t TouchingCount() const { return touching_.size(); }

 private:
  void Read(btPersistentManifold& m, std::map<PairKey, PairRecord>& cur) const;
  std::map<PairKey, PairRecord> touching_;
};

}  // namespace pw::physics_detail
