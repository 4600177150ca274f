/*
 * Keeps sorted lists of components by kind and of objects by tag, so lookups need no walk over the
 * whole scene. A kind's list is filled by one full walk when first asked for; after that Added
 * inserts new components and RemoveDestroyed drops dead ones. The lists hold plain pointers and
 * own nothing.
 */
#include "platform/core/ComponentRegistry.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"

namespace pw {

namespace {

// Orders by object first, then by place on the object: object 3 index 2 comes before object 7
// index 0.
bool Before(const ComponentRegistry::Entry& a, const ComponentRegistry::Entry& b) {
  return a.objectId != b.objectId ? a.objectId < b.objectId : a.index < b.index;
}

bool ById(const SceneObject* a, const SceneObject* b) {
  return a->Id() < b->Id();
}

}  // namespace

const std::vector<ComponentRegistry::Entry>& ComponentRegistry::Kind(const void* key, Caster cast,
                                                                     const Visitor& everything) {
  for (auto& list : kinds_)
    if (list->key == key) return list->entries;
  // Each List has its own heap block, so references returned earlier stay valid when kinds_ grows.
  // The entries inside can still move when a component is added.
  kinds_.push_back(std::make_unique<List>(List{key, cast, {}}));
  auto& entries = kinds_.back()->entries;
  everything([&](Component& c, uint32_t index) {
    if (void* as = cast(&c)) entries.push_back({c.Object().Id(), index, &c, as});
  });
  return entries;
}

void ComponentRegistry::Added(Component& component, uint32_t index) {
  for (auto& list : kinds_) {
    void* as = list->cast(&component);
    if (!as) continue;
    Entry e{component.Object().Id(), index, &component, as};
    // Mostly appended; a component added to an older object goes in before the newer objects'.
    auto& v = list->entries;
    v.insert(std::upper_bound(v.begin(), v.end(), e, Before), e);
  }
}

// Asks each object whether it is destroyed, so the objects must still be allocated here. The
// survivors keep their order.
void ComponentRegistry::RemoveDestroyed() {
  for (auto& list : kinds_)
    std::erase_if(list->entries, [](const Entry& e) { return e.component->Object().Destroyed(); });
  for (auto& [tag, objects] : tags_)
    std::erase_if(objects, [](const SceneObject* o) { return o->Destroyed(); });
}

const std::vector<SceneObject*>& ComponentRegistry::Tagged(const std::string& tag) const {
  // A shared empty list gives unknown tags something to refer to without adding them to the map.
  static const std::vector<SceneObject*> none;
  auto it = tags_.find(tag);
  return it == tags_.end() ? none : it->second;
}

void ComponentRegistry::Tag(SceneObject& object, const std::string& tag) {
  auto& v = tags_[tag];
  v.insert(std::upper_bound(v.begin(), v.end(), &object, ById), &object);
}

void ComponentRegistry::Untag(const SceneObject& object, const std::string& tag) {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return;
  std::erase(it->second, &object);
}

}  // namespace pw
