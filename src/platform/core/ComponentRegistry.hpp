// The live lists behind SceneTree::FindAll and the tag lookups: one list per component kind and
// one per tag, each in creation order, kept as components are added and objects are retagged or
// destroyed. A per-frame search walks only the members of its list instead of every component.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pw {

class Component;
class SceneObject;

class ComponentRegistry {
 public:
  // One member of a kind's list: where it stands in creation order and what it is as that kind.
  struct Entry {
    uint64_t objectId = 0;
    uint32_t index = 0;  // its place among its object's components
    Component* component = nullptr;
    void* asKind = nullptr;  // the component cast to the list's kind
  };
  // Casts a component to a kind; null when it is not of that kind.
  using Caster = void* (*)(Component*);
  // Visits every component there is, in creation order, with its index on its object.
  using Visitor = std::function<void(const std::function<void(Component&, uint32_t)>&)>;

  // A key per kind: the address of this variable.
  template <class T>
  static inline const char kKindKey = 0;

  // The list of the kind `key`; made on first use from `everything`, then kept up to date.
  const std::vector<Entry>& Kind(const void* key, Caster cast, const Visitor& everything);
  // A component was added as the `index`-th of its object.
  void Added(Component& component, uint32_t index);
  // Destroyed objects and their components leave every list (before they are freed).
  void RemoveDestroyed();

  // Objects with this tag, in creation order (destroyed ones until they leave).
  const std::vector<SceneObject*>& Tagged(const std::string& tag) const;
  void Tag(SceneObject& object, const std::string& tag);
  void Untag(const SceneObject& object, const std::string& tag);

 private:
  struct List {
    const void* key;
    Caster cast;
    std::vector<Entry> entries;
  };
  std::vector<std::unique_ptr<List>> kinds_;  // few kinds: a walk is quicker than a map
  std::map<std::string, std::vector<SceneObject*>, std::less<>> tags_;
};

}  // namespace pw
