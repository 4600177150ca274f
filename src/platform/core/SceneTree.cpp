/*
 * Owns the scene's objects and runs their life cycle: creation, start, due calls, destruction and
 * scene loads. While building_ is above zero, new objects collect in built_ and their hooks wait
 * until the build is complete; otherwise hooks run as components are added. Destroy and LoadScene
 * only leave a mark, which EndFrame acts on, so objects stay in memory while the frame's hooks
 * run. Freeing comes in two steps: DestroyNow calls the hooks and unlinks, then FreeDestroyed
 * releases the memory.
 */
#include "platform/core/SceneTree.hpp"

#include <algorithm>

namespace pw {

SceneTree::SceneTree(World& owner, const pw::Time& time, EventLog& events, Log& log)
    : owner_(owner), time_(time), events_(events), log_(log) {}

SceneTree::~SceneTree() {
  // All OnDestroy hooks run before the first object is freed, so a hook can still reach other
  // objects.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->created_) c->OnDestroy();
  objects_.clear();
}

void SceneTree::UnhandledMessage(const SceneObject& object, const std::string& message) {
  const std::string what = "no component of " + object.Name() + " handles the message " + message;
  log_.Error(what);
  if (onUnhandled_) onUnhandled_(what);
}

// [SECTION] objects

SceneObject& SceneTree::NewObject(const std::string& name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, nextId_++, name));
  SceneObject& o = *objects_.back();
  registry_.Tag(o, o.Tag());
  if (parent) o.SetParent(parent);
  if (building_ > 0) built_.push_back(&o);
  return o;
}

SceneObject& SceneTree::CreateObject(const std::string& name, SceneObject* parent) {
  return NewObject(name, parent);
}

void SceneTree::OnComponentAdded(Component& c) {
  // The component is already in the list, so its index is size - 1: the second one added gets 1.
  registry_.Added(c, static_cast<uint32_t>(c.Object().components_.size() - 1));
  pendingStart_.push_back(&c);
  // During a build the creation hook is left to Commit, which runs after the builder has finished
  // the whole object.
  if (building_ > 0) return;
  c.created_ = true;
  c.OnCreate();
  if (c.IsLive()) c.OnEnable();
}

void SceneTree::OnRetag(SceneObject& object, const std::string& oldTag) {
  registry_.Untag(object, oldTag);
  registry_.Tag(object, object.Tag());
}

void SceneTree::Commit(SceneObject& o) {
  // Indexed loops, as a hook may add components and reallocate the vector. All creation hooks of
  // the object come before its enable hooks, so OnEnable can rely on sibling components being
  // created.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.created_) continue;
    c.created_ = true;
    c.OnCreate();
  }
  if (!o.Live()) return;
  for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->OnEnable();
}

void SceneTree::CommitBuilt() {
  // The list is moved out first, since a creation hook may instantiate a template, which fills and
  // commits built_ again.
  auto built = std::move(built_);
  built_.clear();
  for (auto* b : built) Commit(*b);
}

void SceneTree::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  // Set before the recursion; children already marked return early. Live() is false from here on,
  // which hides the object from the lookups.
  object.destroyed_ = true;
  for (auto* ch : object.children_) Destroy(*ch);
}

SceneObject* SceneTree::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name_ == name && o->Live()) return o.get();
  return nullptr;
}

SceneObject* SceneTree::FindWithTag(const std::string& tag) const {
  for (SceneObject* o : registry_.Tagged(tag))
    if (o->Live()) return o;
  return nullptr;
}

std::vector<SceneObject*> SceneTree::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : registry_.Tagged(tag))
    if (o->Live()) out.push_back(o);
  return out;
}

int SceneTree::CountWithTag(const std::string& tag) const {
  const auto& tagged = registry_.Tagged(tag);
  return static_cast<int>(
      std::count_if(tagged.begin(), tagged.end(), [](SceneObject* o) { return o->Live(); }));
}

void SceneTree::KeepAcrossLoads(SceneObject& object) {
  // LoadSceneNow tests the flag on the root only, so keeping a child keeps its whole tree.
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->kept_ = true;
}

// [SECTION] templates and scenes

void SceneTree::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
  templates_[name] = std::move(builder);
}

SceneObject& SceneTree::Instantiate(const std::string& name, Vec3 position, Quat rotation) {
  auto it = templates_.find(name);
  // A counter rather than a flag, because a builder may instantiate other templates; only the
  // outermost call, back at 0, commits them all.
  ++building_;
  SceneObject& o = NewObject(name, nullptr);
  o.template_ = name;
  // Placed before the builder runs, so the builder already sees the final pose. The object has no
  // parent, so world and local pose are equal.
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetRotation(rotation);
  if (it != templates_.end())
    it->second(o);
  else
    log_.Error("no template named " + name);
  --building_;
  if (building_ == 0) CommitBuilt();
  spawned_.push_back(&o);
  return o;
}

void SceneTree::RegisterScene(int buildIndex, SceneDef scene) {
  scenes_[buildIndex] = std::move(scene);
}

void SceneTree::LoadScene(int buildIndex) {
  // Only the last request of a frame is carried out, at EndFrame, although each one emits its
  // event.
  pendingLoad_ = buildIndex;
  events_.Emit("load", {{"index", buildIndex}});
}

const std::string& SceneTree::ActiveSceneName() const {
  static const std::string none;
  auto it = scenes_.find(sceneIndex_);
  return it == scenes_.end() ? none : it->second.name;
}

void SceneTree::LoadSceneNow(int buildIndex) {
  auto it = scenes_.find(buildIndex);
  if (it == scenes_.end()) {
    log_.Error("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  // The old scene goes, except the objects kept across loads.
  for (auto& o : objects_) {
    SceneObject* root = o.get();
    while (root->parent_) root = root->parent_;
    if (!root->kept_) o->destroyed_ = true;
  }
  std::vector<SceneObject*> doomed;
  for (auto& o : objects_)
    if (o->destroyed_) doomed.push_back(o.get());
  // Hooks run only after every outgoing object is marked, so lookups made from them no longer find
  // the old scene.
  for (auto* o : doomed) DestroyNow(*o);
  FreeDestroyed();

  sceneIndex_ = buildIndex;
  ++building_;
  it->second.build(owner_);
  --building_;
  CommitBuilt();
  const std::string name = it->second.name;
  // The size is read again on each pass, so objects created by an OnSceneLoaded hook are visited
  // too.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject& o = *objects_[i];
    if (!o.Live()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) o.components_[k]->OnSceneLoaded(name);
  }
}

// Calls OnDestroy and detaches the object; the memory goes in FreeDestroyed.
void SceneTree::DestroyNow(SceneObject& o) {
  // Live() is already false because destroyed_ is set, so the former state is worked out from the
  // active flags; otherwise OnDisable would be skipped.
  bool wasLive = o.active_ && (!o.parent_ || o.parent_->ActiveInHierarchy());
  for (auto& c : o.components_) {
    if (!c->created_) continue;
    if (wasLive) c->OnDisable();
    c->OnDestroy();
    c->running_.clear();
  }
  std::erase_if(pendingStart_, [&](Component* c) { return &c->Object() == &o; });
  std::erase(spawned_, &o);
  // A parent that is going as well needs no update; its child list disappears with it.
  if (o.parent_ && !o.parent_->destroyed_) std::erase(o.parent_->children_, &o);
}

void SceneTree::FreeDestroyed() {
  // The registry drops its pointers while the objects still exist; erasing them first would leave
  // it dangling ones.
  registry_.RemoveDestroyed();
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
}

// [SECTION] what the frame loop drives

void SceneTree::StartPending() {
  // Moved out, so components added by an OnStart hook wait for the next call.
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->Object().destroyed_) continue;
    if (!c->Object().Live() || !c->created_) {
      pendingStart_.push_back(c);  // starts when it first becomes active
      continue;
    }
    c->started_ = true;
    c->OnStart();
  }
}

void SceneTree::RunDue() {
  const double now = time_.time;
  const int64_t frame = time_.frameCount;
  // Objects created during this pass first run in the next one. Liveness is tested before each
  // component, as a callback may deactivate or destroy its object.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    SceneObject& o = *objects_[i];
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.Live()) o.components_[k]->RunDue(now, frame);
  }
  // A second pass, so all objects finish RunDue before the first repeat runs.
  for (size_t i = 0; i < n; ++i) {
    SceneObject& o = *objects_[i];
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.Live()) o.components_[k]->RunDueRepeats(now, frame);
  }
}

void SceneTree::EndFrame() {
  // Reported at the end of the frame, so the event carries the position the object has by then,
  // not the one it was instantiated at.
  for (auto* o : spawned_)
    events_.Emit("spawn", {{"template", o->template_}, {"position", o->GetTransform().Position()}});
  spawned_.clear();
  // Collected first, because hooks may create objects and reallocate objects_ during the
  // iteration.
  std::vector<SceneObject*> doomed;
  for (auto& o : objects_)
    if (o->destroyed_) doomed.push_back(o.get());
  for (auto* o : doomed) {
    events_.Emit("destroy", {{"name", o->name_}, {"tag", o->tag_}});
    DestroyNow(*o);
  }
  if (!doomed.empty()) FreeDestroyed();
  if (pendingLoad_ >= 0) {
    // Reset to -1, meaning no request, before loading, so a LoadScene call made by a hook of the
    // new scene survives until the next EndFrame.
    int index = std::exchange(pendingLoad_, -1);
    LoadSceneNow(index);
  }
}

}  // namespace pw
