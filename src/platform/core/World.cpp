/*
 * Runs the game one frame at a time over a flat list of scene objects it owns, and records what
 * happens as events. Frame() is the driver: it settles input and overlays, starts waiting
 * components, steps physics, walks the component hooks and draws, then lets EndFrame() free
 * objects and change scenes. Destroy() just sets a mark, so pointers to an object stay usable
 * until then. New objects join the end of the list, and while building_ is above zero the creation
 * hooks of their components wait until the whole template or scene stands.
 */
#include "platform/core/World.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/ButtonCanvas.hpp"
#include "platform/services/AdsClient.hpp"
#include "platform/services/GamesService.hpp"

namespace pw {

// [SECTION] EventLog

void EventLog::Emit(const char* type, Json::Object fields) {
  Json e = Json::MakeObject();
  e.Set("type", type);
  for (auto& [k, v] : fields) e.Set(k, std::move(v));
  events_.push_back(std::move(e));
}

int EventLog::Count(const std::string& type, const std::string& field, const Json& value) const {
  int n = 0;
  for (const auto& e : events_) {
    if (e["type"].AsString() != type) continue;
    // Values are compared by their serialized text, so one test serves numbers, strings and nested
    // objects. An empty field name counts all events of the type.
    if (!field.empty() && e[field].Dump() != value.Dump()) continue;
    ++n;
  }
  return n;
}

// [SECTION] construction

World::World(Config config, pw::Database& database, pw::Log& log)
    : config_(config),
      database_(database),
      log_(log),
      prefs_(database),
      renderer_(prefs_),
      random_(config.seed),
      width_(config.screenWidth),
      height_(config.screenHeight) {
  log_.SetListener([this](LogLevel level, const std::string& text) {
    events_.Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
  });
  prefs_.SetListener([this](const std::string& key, int value) {
    events_.Emit("prefs", {{"key", key}, {"value", value}});
  });
  input_.SetLastDevice(config.touchMode ? InputDevice::Touch : InputDevice::Keyboard);
}

World::~World() {
  // The log is only referenced here and can outlive the world, while its listener captures this,
  // so it is detached before anything is torn down.
  log_.SetListener(nullptr);
  // Objects go first: their components may still talk to physics and the services.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->created_) c->OnDestroy();
  objects_.clear();
  physics_.reset();
}

void World::SetScreenSize(int w, int h) {
  // A zero or negative size is stored as 1, so code that divides by the width or height has no
  // zero to meet.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

StyleSet& World::Skin(const std::string& name) {
  auto& s = skins_[name];
  // A style set is made on the first request for its name. It lives on the heap, so the returned
  // reference holds when more skins are added.
  if (!s) s = std::make_unique<StyleSet>(name);
  return *s;
}

void World::SetPhysics(std::unique_ptr<PhysicsBackend> physics) {
  physics_ = std::move(physics);
}
void World::SetAds(std::unique_ptr<AdsClient> ads) {
  ads_ = std::move(ads);
}
void World::SetGames(std::unique_ptr<GamesService> games) {
  games_ = std::move(games);
}

bool World::OverlayOpen() const {
  return std::any_of(overlays_.begin(), overlays_.end(), [](Overlay* o) { return o->Open(); });
}

// [SECTION] volumes and the window

void World::SetVolume(AudioBus bus, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  volumes_[static_cast<size_t>(bus)] = volume;
}

void World::RequestFullscreen(bool on) {
  fullscreen_ = on;
  // The separate flag marks that a request was made, which fullscreen_ alone cannot tell when the
  // wish is to leave full screen.
  fullscreenRequested_ = true;
}

// [SECTION] objects

SceneObject& World::NewObject(const std::string& name, SceneObject* parent) {
  // Objects are held by pointer, so references to them survive when the vector grows.
  objects_.push_back(std::make_unique<SceneObject>(*this, nextId_++, name));
  SceneObject& o = *objects_.back();
  if (parent) o.SetParent(parent);
  if (building_ > 0) built_.push_back(&o);
  return o;
}

SceneObject& World::CreateObject(const std::string& name, SceneObject* parent) {
  return NewObject(name, parent);
}

void World::OnComponentAdded(Component& c) {
  pendingStart_.push_back(&c);
  // During a build the creation and enable hooks are left to Commit(), but the component is
  // already queued for its start hook.
  if (building_ > 0) return;
  c.created_ = true;
  c.OnCreate();
  if (c.IsLive()) c.OnEnable();
}

void World::Commit(SceneObject& o) {
  // Indexed because OnCreate may add components to this object and so move the vector's storage.
  // All creation hooks come before the first enable hook, so OnEnable can rely on its sibling
  // components being created.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.created_) continue;
    c.created_ = true;
    c.OnCreate();
  }
  if (!o.Live()) return;
  for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->OnEnable();
}

void World::Destroy(SceneObject& object) {
  // Stops the recursion at a branch that is already marked. Nothing is freed and no hook is called
  // here; EndFrame() does that.
  if (object.destroyed_) return;
  object.destroyed_ = true;
  for (auto* ch : object.children_) Destroy(*ch);
}

SceneObject* World::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name_ == name && o->Live()) return o.get();
  return nullptr;
}

SceneObject* World::FindWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->tag_ == tag && o->Live()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->tag_ == tag && o->Live()) out.push_back(o.get());
  return out;
}

int World::CountWithTag(const std::string& tag) const {
  int n = 0;
  for (auto& o : objects_)
    if (o->tag_ == tag && o->Live()) ++n;
  return n;
}

void World::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_) root = root->parent_;
  // Only the root carries the flag, so LoadSceneNow() climbs to the root of each object before it
  // reads it.
  root->kept_ = true;
}

// [SECTION] templates and scenes

void World::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
  templates_[name] = std::move(builder);
}

SceneObject& World::Instantiate(const std::string& name, Vec3 position, Quat rotation) {
  auto it = templates_.find(name);
  ++building_;
  SceneObject& o = NewObject(name, nullptr);
  o.template_ = name;
  // The pose is set before the builder runs, so the builder can already read where the object
  // stands. With an unknown name the error is logged and a bare object is still returned.
  o.GetTransform().SetPosition(position);
  o.GetTransform().SetRotation(rotation);
  if (it != templates_.end())
    it->second(o);
  else
    log_.Error("no template named " + name);
  --building_;
  // Only the outermost build commits. A template used inside a scene's build raises building_ from
  // 1 to 2 and back to 1, so its hooks wait for the rest of the scene.
  if (building_ == 0) {
    // The list is moved out first because a creation hook may call Instantiate(), which fills and
    // commits built_ itself.
    auto built = std::move(built_);
    built_.clear();
    for (auto* b : built) Commit(*b);
  }
  spawned_.push_back(&o);
  return o;
}

void World::RegisterScene(int buildIndex, SceneDef scene) {
  scenes_[buildIndex] = std::move(scene);
}

void World::LoadScene(int buildIndex) {
  // Only noted here; EndFrame() carries it out. A negative index counts as no request, so nothing
  // is loaded for it.
  pendingLoad_ = buildIndex;
  events_.Emit("load", {{"index", buildIndex}});
}

const std::string& World::ActiveSceneName() const {
  static const std::string none;
  auto it = scenes_.find(sceneIndex_);
  // The result is a reference, so an index with no registered scene needs a string that outlives
  // the call.
  return it == scenes_.end() ? none : it->second.name;
}

void World::LoadSceneNow(int buildIndex) {
  // Objects are freed before this returns, so it must not be called from inside a walk over
  // objects_. An unknown index leaves the current scene as it was.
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
  // The hooks of all doomed objects run before any memory is released, so a hook can still reach
  // another object that is going. Unlike EndFrame(), this emits no "destroy" events.
  for (auto* o : doomed) DestroyNow(*o);
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });

  sceneIndex_ = buildIndex;
  ++building_;
  it->second.build(*this);
  --building_;
  auto built = std::move(built_);
  built_.clear();
  for (auto* b : built) Commit(*b);
  // A copy, so the hooks below get the same name even if one of them registers this scene again.
  // Kept objects are told of the load as well.
  const std::string name = it->second.name;
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject& o = *objects_[i];
    if (!o.Live()) continue;
    for (size_t k = 0; k < o.components_.size(); ++k) o.components_[k]->OnSceneLoaded(name);
  }
}

// Calls OnDestroy and detaches the object; the memory goes when objects_ is compacted.
void World::DestroyNow(SceneObject& o) {
  // Worked out before the hooks run, so that a hook that changes the active state cannot alter
  // whether the later components get OnDisable.
  bool wasLive = o.active_ && (!o.parent_ || o.parent_->ActiveInHierarchy());
  for (auto& c : o.components_) {
    if (!c->created_) continue;
    if (wasLive) c->OnDisable();
    c->OnDestroy();
    c->running_.clear();
  }
  // Both lists hold raw pointers that would dangle once the object is freed.
  std::erase_if(pendingStart_, [&](Component* c) { return &c->Object() == &o; });
  std::erase(spawned_, &o);
  // A parent that is going too keeps its list, since it is freed in the same sweep.
  if (o.parent_ && !o.parent_->destroyed_) std::erase(o.parent_->children_, &o);
}

// [SECTION] the frame

template <class Fn>
void World::ForEachStarted(Fn fn) {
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

void World::StartPending() {
  // Components added by a start hook land in the emptied member list and so start next frame.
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

void World::StepPhysics() {
  if (time_.deltaTime <= 0) return;
  time_.physicsAccumulator += time_.deltaTime;
  const int maxSteps = static_cast<int>(Time::kMaxPhysicsPerFrame / Time::kFixedDeltaTime);
  int steps = 0;
  // The small tolerance stops rounding from delaying a step that is due. A frame of 0.05 s from an
  // empty accumulator takes two steps and leaves about 0.01 s.
  while (time_.physicsAccumulator + 1e-7 >= time_.fixedDeltaTime) {
    time_.physicsAccumulator -= time_.fixedDeltaTime;
    // The limit is 0.333 / 0.02, cut to 16 steps. After a one-second frame the loop still drains
    // about 50 steps' worth of time, but simulates only the first 16.
    if (steps++ >= maxSteps) continue;  // too far behind: drop the rest of the debt
    ForEachStarted([](Component& c) { c.OnPhysicsStep(); });
    if (physics_) physics_->Step(time_.fixedDeltaTime);
    ++time_.physicsSteps;
  }
}

void World::BlendDrawnPoses() {
  if (!physics_) return;
  // Drawn one step behind the simulation, so that every frame shows a pose between two steps.
  const double fraction = time_.physicsAccumulator / time_.fixedDeltaTime;
  // Leftover time of 0.01 s gives a fraction of 0.5. The clamp is needed because the tolerance in
  // StepPhysics() can leave the accumulator slightly below zero.
  physics_->BlendDrawnPoses(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
}

// While the game is paused the canvases only hear fingers lifting, so that no button pressed
// before the pause stays held after it, and none is pressed through the pause screen.
void World::UpdateCanvases(bool releasesOnly) {
  // Most frames have no finger going down or up: skip the search of every component then.
  const auto& touches = input_.Touches();
  if (std::none_of(touches.begin(), touches.end(), [](const Touch& t) {
        return t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended;
      }))
    return;
  auto canvases = FindAll<ButtonCanvas>();
  if (canvases.empty()) return;
  for (const Touch& t : touches) {
    if (t.phase != TouchPhase::Ended && (releasesOnly || t.phase != TouchPhase::Began)) continue;
    // The vertical axis is flipped for the canvases: at height 720 a touch at y 100 is passed on
    // as 620.
    float guiY = static_cast<float>(height_) - t.position.y;
    for (auto* c : canvases)
      if (c->IsLive())
        c->Touch(t.id, static_cast<int>(t.phase), t.position.x, guiY, width_, height_);
  }
}

void World::RunDue() {
  const double now = time_.time;
  const int64_t frame = time_.frameCount;
  // The count is fixed before the first pass, so objects made by a sequence are left out of both
  // passes this frame.
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    SceneObject& o = *objects_[i];
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.Live()) o.components_[k]->RunDue(now, frame);
  }
  for (size_t i = 0; i < n; ++i) {
    SceneObject& o = *objects_[i];
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (o.Live()) o.components_[k]->RunDueRepeats(now, frame);
  }
  // Taken out before running, so a callback that posts another one defers it to the next frame
  // instead of extending this loop.
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& fn : posted) fn();
}

void World::GuiPass() {
  // While an overlay is open the pass reports no press or release, so a click meant for it does
  // not also hit the game's buttons.
  bool overlay = OverlayOpen();
  gui_.BeginPass(width_, height_, input_.PointerPosition(), !overlay && input_.PointerDown(),
                 !overlay && input_.PointerUp(), input_.PointerDownPosition());
  guiOrder_.clear();
  bool ordered = false;
  ForEachStarted([this, &ordered](Component& c) {
    // The components are collected first and drawn afterwards so that they can be sorted. The
    // stable sort keeps creation order among equals, and is skipped when all orders are 0.
    guiOrder_.push_back(&c);
    ordered |= c.GuiOrder() != 0;
  });
  if (ordered)
    std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                     [](Component* a, Component* b) { return a->GuiOrder() < b->GuiOrder(); });
  // A GUI hook may destroy objects; they stay allocated until the end of the frame.
  for (Component* c : guiOrder_)
    if (c->IsLive()) c->OnGui(gui_);
  for (auto* o : overlays_)
    if (o->Open()) o->Draw(gui_);
}

void World::EndFrame() {
  // Spawn events come before destruction, so an object made and destroyed within one frame is
  // still reported, first as spawned and then as destroyed.
  for (auto* o : spawned_)
    events_.Emit("spawn", {{"template", o->template_}, {"position", o->GetTransform().Position()}});
  spawned_.clear();
  std::vector<SceneObject*> doomed;
  for (auto& o : objects_)
    if (o->destroyed_) doomed.push_back(o.get());
  for (auto* o : doomed) {
    events_.Emit("destroy", {{"name", o->name_}, {"tag", o->tag_}});
    DestroyNow(*o);
  }
  if (!doomed.empty())
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
  if (pendingLoad_ >= 0) {
    // The request is cleared before loading, so a LoadScene() call made by a hook of the new scene
    // is kept for the end of the next frame.
    int index = std::exchange(pendingLoad_, -1);
    LoadSceneNow(index);
  }
}

void World::Frame(float dt, const std::function<void()>& render) {
  // A pause asked for during a frame starts with the next one, so a frame is paused throughout.
  const bool gamePaused = gamePaused_;
  bool paused = OverlayOpen() || time_.paused || gamePaused;
  time_.deltaTime = paused ? 0.0f : dt;
  input_.BeginFrame(dt, width_, height_);
  // Read before the overlays update: the press that closes an overlay must not reach the game in
  // the same frame.
  const bool overlayHadInput = OverlayOpen();
  for (auto* o : overlays_)
    if (o->Open()) o->Update(*this, dt);
  if (overlayHadInput || OverlayOpen())
    input_.HideFromGame();
  else
    UpdateCanvases(gamePaused);
  if (audio_) audio_->SetPaused(OverlayOpen() || time_.paused || gamePaused);

  StartPending();
  StepPhysics();
  BlendDrawnPoses();
  auto runs = [gamePaused](Component& c) { return !gamePaused || c.RunsWhilePaused(); };
  ForEachStarted([&](Component& c) {
    if (runs(c)) c.OnFrame();
  });
  // Sequences and repeating calls stand still during a pause, but posted callbacks run either way.
  if (!paused)
    RunDue();
  else {
    auto posted = std::move(posted_);
    posted_.clear();
    for (auto& fn : posted) fn();
  }
  ForEachStarted([&](Component& c) {
    if (runs(c)) c.OnLateFrame();
  });
  GuiPass();
  if (render) render();
  EndFrame();

  // Advanced last, so all hooks of a frame see the time at which it began. A paused frame adds 0
  // seconds but is still counted.
  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

// [SECTION] screen capture

void World::RequestScreenshot(std::string path, int scale) {
  screenshots_.push_back({std::move(path), scale});
}

// [SECTION] automation

void World::AddStateProbe(const std::string& key, StateProbe probe) {
  for (auto& [k, p] : probes_)
    if (k == key) {
      // Adding a known key again replaces its probe in place, so a snapshot calls one probe per
      // key.
      p = std::move(probe);
      return;
    }
  probes_.emplace_back(key, std::move(probe));
}

Json World::StateSnapshot() const {
  Json s = Json::MakeObject();
  for (const auto& [k, p] : probes_) s.Set(k, p());
  return s;
}

}  // namespace pw
