/*
 * Turns Bullet's contact manifolds into begin, stay and end events by comparing two sorted maps.
 * Collect lets Read reduce each manifold to at most one record in a fresh map, walks that map
 * alongside touching_ from the previous call, then makes it the new touching_. The records hold
 * raw proxy and collider pointers, so Forget and ForgetCollider have to run before either is
 * destroyed, or a later end event would carry a dangling pointer.
 */
#include "platform/physics/detail/ContactTracker.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"

namespace pw::physics_detail {

namespace {

// The collider of a side: a body's compound child comes from the contact point's child index.
Collider* ColliderOf(const Proxy& p, int childIndex) {
  if (p.kind != Proxy::Kind::Body) return p.collider ? p.collider->component : nullptr;
  const auto& kids = p.body->children;
  if (kids.empty()) return nullptr;
  // An index outside the list, such as -1, falls back to the first child. A valid one relies on
  // `children` having the same order as the compound's shapes.
  size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < kids.size()
                 ? static_cast<size_t>(childIndex)
                 : 0;
  return kids[i]->component;
}

}  // namespace

void ContactTracker::Read(btPersistentManifold& m, std::map<PairKey, PairRecord>& cur) const {
  // Touching: a point at or inside the surface, or one the solver pushed on (speculative
  // contacts resolve before they close).
  int best = -1;
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& pt = m.getContactPoint(i);
    if (pt.getDistance() > 0 && pt.getAppliedImpulse() <= 0) continue;
    if (best < 0 || pt.getDistance() < m.getContactPoint(best).getDistance()) best = i;
  }
  if (best < 0) return;
  Proxy* p0 = ProxyOf(m.getBody0());
  Proxy* p1 = ProxyOf(m.getBody1());
  if (!p0 || !p1 || p0->object == p1->object) return;
  const btManifoldPoint& pt = m.getContactPoint(best);
  Collider* c0 = ColliderOf(*p0, pt.m_index0);
  Collider* c1 = ColliderOf(*p1, pt.m_index1);
  if (!c0 || !c1) return;

  bool trigger = p0->kind == Proxy::Kind::Trigger || p1->kind == Proxy::Kind::Trigger;
  uint64_t id0 = p0->object->Id(), id1 = p1->object->Id();
  // The trigger flag is part of the key, so two objects can have a solid contact and a trigger
  // overlap at once, each with its own events.
  PairKey key{std::min(id0, id1), std::max(id0, id1), trigger};
  btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
  // Bullet's normal points from its body 1 to its body 0. With ids 7 and 3 the sides swap, so
  // object 3 becomes `a` and the normal is negated to keep pointing from b towards a.
  PairRecord rec = id0 < id1 ? PairRecord{{p0, c0}, {p1, c1}, point, pt.m_normalWorldOnB, 0}
                             : PairRecord{{p1, c1}, {p0, c0}, point, -pt.m_normalWorldOnB, 0};
  rec.depth = pt.getDistance();
  // Several manifolds for one pair (compound children, two colliders): keep the deepest point.
  auto [it, added] = cur.emplace(key, rec);
  if (!added && rec.depth < it->second.depth) it->second = rec;
}

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<TrackedEvent>& out) {
  std::map<PairKey, PairRecord> cur;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    Read(*dispatcher.getManifoldByIndexInternal(i), cur);

  using T = PhysicsEvent::Type;
  auto a = touching_.begin();
  auto b = cur.begin();
  // Both maps are sorted by key, so the smaller key exists on one side only. Old pairs 1-2 and 1-3
  // against new pairs 1-3 and 1-4 give an end, a stay and a begin, in that order.
  while (a != touching_.end() || b != cur.end()) {
    if (b == cur.end() || (a != touching_.end() && a->first < b->first)) {
      // The pair has no current record, so the event carries the point and normal from the last
      // step it touched.
      out.push_back({a->first.trigger ? T::TriggerExit : T::ContactEnd, a->first, a->second});
      ++a;
    } else if (a == touching_.end() || b->first < a->first) {
      out.push_back({b->first.trigger ? T::TriggerEnter : T::ContactBegin, b->first, b->second});
      ++b;
    } else {
      if (!b->first.trigger) out.push_back({T::ContactStay, b->first, b->second});
      ++a;
      ++b;
    }
  }
  touching_ = std::move(cur);
}

void ContactTracker::Forget(const Proxy* proxy) {
  std::erase_if(touching_, [proxy](const auto& kv) {
    return kv.second.a.proxy == proxy || kv.second.b.proxy == proxy;
  });
}

void ContactTracker::ForgetCollider(const Collider* collider) {
  std::erase_if(touching_, [collider](const auto& kv) {
    return kv.second.a.collider == collider || kv.second.b.collider == collider;
  });
}

}  // namespace pw::physics_detail
