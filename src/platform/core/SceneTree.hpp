// SceneTree: the objects of the scene, their components' lifecycle, templates and scenes.
// It owns every SceneObject; the frame loop drives it (start hooks, hook walks, due sequences,
// the end of the frame) and lookups read it. The World owns one and hands it on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/EventLog.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Time.hpp"

namespace pw {

class World;

struct SceneDef {
  std::string name;
  std::function<void(World&)> build;  // creates the scene's objects
};

class SceneTree {
 public:
  // `owner` is what the objects hand to their components as their world; `time` is the frame
  // loop's, read by sequences and repeating calls.
  SceneTree(World& owner, const Time& time, EventLog& events, Log& log);
  // Calls the destruction hooks of every object still there.
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;

  World& Owner() const { return owner_; }
  const pw::Time& Time() const { return time_; }
  EventLog& Events() const { return events_; }

  // A `Send()` that no component of the object handles is logged as an error and handed to
  // this hook too; tests make it a failure, so that a misspelt message name fails the test.
  using UnhandledMessageHook = std::function<void(const std::string& what)>;
  void SetOnUnhandledMessage(UnhandledMessageHook hook) { onUnhandled_ = std::move(hook); }
  void UnhandledMessage(const SceneObject& object, const std::string& message);

  // [SECTION] objects
  // Creates an object in the current scene; a parent makes it that object's child.
  SceneObject& CreateObject(const std::string& name, SceneObject* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame.
  void Destroy(SceneObject& object);
  // The first live object of that name or tag, in creation order; null when none.
  SceneObject* Find(const std::string& name) const;
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  int CountWithTag(const std::string& tag) const;
  // Every object, in creation order (destroyed ones until the end of the frame).
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  // Keeps a root object (and its children) alive across scene loads.
  void KeepAcrossLoads(SceneObject& object);
  // Every live component of kind T, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (const auto& e : KindList<T>())
      if (e.component->Object().Live()) out.push_back(static_cast<T*>(e.asKind));
    return out;
  }

  // [SECTION] templates and scenes
  using TemplateBuilder = std::function<void(SceneObject&)>;
  void RegisterTemplate(const std::string& name, TemplateBuilder builder);
  bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
  // Builds an object from a template at a world pose; its creation hooks run before this
  // returns, its start hooks at the next frame. The "spawn" event records where it stands at the
  // end of this frame.
  SceneObject& Instantiate(const std::string& name, Vec3 position = {}, Quat rotation = {});
  void RegisterScene(int buildIndex, SceneDef scene);
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  // Replaces the whole scene at the end of this frame (the last request of a frame wins).
  void LoadScene(int buildIndex);
  // Builds a scene now, replacing the current one (start-up and tests).
  void LoadSceneNow(int buildIndex);
  int ActiveSceneIndex() const { return sceneIndex_; }
  const std::string& ActiveSceneName() const;

  // [SECTION] what the frame loop drives
  // Start hooks of the components not yet started whose object is live, in creation order.
  void StartPending();
  // Calls fn on every started component of a live object, in creation order. Objects and
  // components made by fn are appended and not visited (they start next frame).
  template <class Fn>
  void ForEachStarted(Fn fn);
  // Due sequences resume, then due repeating calls fire.
  void RunDue();
  // "spawn" events, the marked objects destroyed, a requested scene load carried out.
  void EndFrame();

  // [SECTION] called by SceneObject
  void OnComponentAdded(Component& component);
  void OnRetag(SceneObject& object, const std::string& oldTag);

 private:
  SceneObject& NewObject(const std::string& name, SceneObject* parent);
  void Commit(SceneObject& object);  // creation + enable hooks for a new object
  void CommitBuilt();
  void DestroyNow(SceneObject& object);
  void FreeDestroyed();
  template <class T>
  const std::vector<ComponentRegistry::Entry>& KindList() const;

  World& owner_;
  const pw::Time& time_;
  EventLog& events_;
  Log& log_;
  UnhandledMessageHook onUnhandled_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  mutable ComponentRegistry registry_;  // a kind's list is made on its first lookup
  std::vector<SceneObject*> spawned_;   // instantiated this frame, reported at its end
  uint64_t nextId_ = 1;
  int building_ = 0;  // > 0 while a scene or template is being built
  std::vector<SceneObject*> built_;
  std::vector<Component*> pendingStart_;
  std::map<std::string, TemplateBuilder> templates_;
  std::map<int, SceneDef> scenes_;
  int sceneIndex_ = -1;
  int pendingLoad_ = -1;
};

template <class Fn>
void SceneTree::ForEachStarted(Fn fn) {
  // Index loops: hooks may create objects and components (appended; they start next frame).
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    SceneObject& o = *objects_[i];
    if (!o.Live()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) {
      Component& c = *o.components_[k];
      if (c.started_ && o.Live()) fn(c);
    }
  }
}

template <class T>
const std::vector<ComponentRegistry::Entry>& SceneTree::KindList() const {
  auto cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
  auto everything = [this](const std::function<void(Component&, uint32_t)>& visit) {
    for (const auto& o : objects_)
      for (uint32_t k = 0; k < o->components_.size(); ++k) visit(*o->components_[k], k);
  };
  return registry_.Kind(&ComponentRegistry::kKindKey<T>, cast, everything);
}

}  // namespace pw
