// World: the scene and the engine services one game runs on. A test builds a world of its own.
//
// One frame (World::Frame), in this order:
//   1. input: the backend's events become this frame's state; on-screen buttons get their events
//   2. start hooks of components not yet started, in creation order
//   3. physics: fixed 0.02 s steps (physics-step hooks → the physics backend, which steps and
//      dispatches contacts); then the drawn poses, blended between the last two steps
//   4. frame hooks
//   5. due sequences resume, due repeating calls fire, queued service results are delivered
//   6. late-frame hooks
//   7. the GUI pass (GUI hooks, then the platform overlays); the backend then renders
//   8. end of frame: marked objects are destroyed, a requested scene load is carried out
// While an overlay is open, the platform suspended the game or the game paused itself, the frame
// time is 0: no physics step, sequence or repeating call runs. A game pause also skips the frame
// and late-frame hooks of every component that does not run while paused.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Backends.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/RendererSettings.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/input/Input.hpp"

namespace pw {

class AdsClient;
class GamesService;

// What happened in a frame, in order: the trace's "events".
class EventLog {
 public:
  void Emit(Json event) { events_.push_back(std::move(event)); }
  void Emit(const char* type, Json::Object fields);
  const std::vector<Json>& Events() const { return events_; }
  void Clear() { events_.clear(); }
  // Tests: how many events of this type (and, optionally, this value of one field) were seen.
  int Count(const std::string& type, const std::string& field = {}, const Json& value = {}) const;

 private:
  std::vector<Json> events_;
};

struct SceneDef {
  std::string name;
  std::function<void(World&)> build;  // creates the scene's objects
};

class World {
 public:
  struct Config {
    int screenWidth = 1920;
    int screenHeight = 1080;
    uint64_t seed = 1;
    bool touchMode = false;  // on-screen driving buttons instead of the keyboard
    bool demo = false;       // the autopilot drives
  };
  World(Config config, Database& database, Log& log);
  ~World();
  World(const World&) = delete;

  // [SECTION] engine services
  pw::Time& Time() { return time_; }
  const pw::Time& Time() const { return time_; }
  float DeltaTime() const { return time_.deltaTime; }
  pw::Log& Log() { return log_; }
  pw::Random& Random() { return random_; }
  pw::Input& Input() { return input_; }
  pw::Prefs& Prefs() { return prefs_; }
  // The renderer's settings (render scale), saved in the preferences.
  RendererSettings& Renderer() { return renderer_; }
  const RendererSettings& Renderer() const { return renderer_; }
  pw::Database& Database() { return database_; }
  EventLog& Events() { return events_; }
  const EventLog& Events() const { return events_; }
  const Config& Settings() const { return config_; }
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int w, int h);

  // Style sets live as long as the world; the reference stays valid.
  StyleSet& Skin(const std::string& name);

  void SetPhysics(std::unique_ptr<PhysicsBackend> physics);
  PhysicsBackend* Physics() const { return physics_.get(); }
  void SetAudio(AudioBackend* audio) { audio_ = audio; }
  AudioBackend* Audio() const { return audio_; }
  void SetAds(std::unique_ptr<AdsClient> ads);
  AdsClient* Ads() const { return ads_.get(); }
  void SetGames(std::unique_ptr<GamesService> games);
  GamesService* Games() const { return games_.get(); }
  void AddOverlay(Overlay* overlay) { overlays_.push_back(overlay); }
  bool OverlayOpen() const;

  // [SECTION] pause, volumes, the window
  // The game pauses itself (its pause screen): from the next frame on no game time passes, no
  // physics step, sequence or repeating call runs, the sound device is paused, the on-screen
  // button canvases hear only fingers lifting, and only components that run while paused get
  // frame and late-frame hooks. GUI hooks all keep running.
  void SetGamePaused(bool paused) { gamePaused_ = paused; }
  bool GamePaused() const { return gamePaused_; }
  // The platform suspended the game (the window lost focus or was minimised).
  bool Suspended() const { return time_.paused; }
  // The player's volume of a bus, 0 … 1 (1 at start-up); sound sources apply it at once.
  void SetVolume(AudioBus bus, float volume);
  float Volume(AudioBus bus) const { return volumes_[static_cast<size_t>(bus)]; }
  // Asks the window backend for fullscreen or a window (the app hands it on after this frame).
  void RequestFullscreen(bool on);
  // The window's state as the backend last reported it (or as last requested).
  bool Fullscreen() const { return fullscreen_; }
  // The app's side: the request of this frame, if any, and the state the backend reports.
  bool TakeFullscreenRequest(bool* on) {
    if (!fullscreenRequested_) return false;
    fullscreenRequested_ = false;
    *on = fullscreen_;
    return true;
  }
  void NoteFullscreen(bool on) { fullscreen_ = on; }

  // Runs `fn` at step 5 of the next frame (service results arrive on the main thread, never
  // inside the call that asked for them).
  void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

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
    for (auto& o : objects_)
      if (o->Live())
        for (auto& c : o->Components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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

  // The game asks to end the program (Escape on the title screen); the loop stops after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // [SECTION] the frame
  // Runs one frame; `render` (the backend's drawing) runs at step 7, after the GUI pass and
  // before the end-of-frame destruction and scene load, so it shows what this frame produced.
  void Frame(float dt, const std::function<void()>& render = {});
  // The GUI pass of the last frame (what the backend draws and the trace records).
  const Gui& LastGui() const { return gui_; }
  // The GUI of the last pass, for draws made outside a pass (they vanish with the next pass).
  pw::Gui& GuiState() { return gui_; }
  // Runs one GUI pass now (the renderer may ask for more than one per frame).
  void GuiPass();

  // Called by SceneObject::Add (creation hook now, or after the build in progress).
  void OnComponentAdded(Component& component);

  // [SECTION] screen capture
  struct ScreenshotRequest {
    std::string path;  // relative paths are resolved in the data directory
    int scale = 1;     // the picture is scale × the window size
  };
  // Asks the backend to capture this frame once it is drawn.
  void RequestScreenshot(std::string path, int scale);
  std::vector<ScreenshotRequest> TakeScreenshotRequests() {
    return std::exchange(screenshots_, {});
  }

  // [SECTION] automation
  // The velocity of an object's rigid body (zero without one); the physics layer provides it.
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
  // Class-wide game state the trace reports, keyed "Class.member".
  using StateProbe = std::function<Json()>;
  void AddStateProbe(const std::string& key, StateProbe probe);
  Json StateSnapshot() const;

 private:
  void Commit(SceneObject& object);  // creation + enable hooks for a new object
  void StartPending();
  void StepPhysics();
  void BlendDrawnPoses();
  void UpdateCanvases(bool releasesOnly);
  void RunDue();
  void EndFrame();
  void DestroyNow(SceneObject& object);
  void CarryOutLoad();
  SceneObject& NewObject(const std::string& name, SceneObject* parent);
  template <class Fn>
  void ForEachStarted(Fn fn);

  Config config_;
  pw::Database& database_;
  pw::Log& log_;
  pw::Prefs prefs_;
  RendererSettings renderer_;
  pw::Time time_;
  pw::Random random_;
  pw::Input input_;
  EventLog events_;
  TraceSubject traceSubject_;
  Gui gui_;
  int width_, height_;
  std::map<std::string, std::unique_ptr<StyleSet>> skins_;
  std::unique_ptr<PhysicsBackend> physics_;
  AudioBackend* audio_ = nullptr;
  std::unique_ptr<AdsClient> ads_;
  std::unique_ptr<GamesService> games_;
  std::vector<Overlay*> overlays_;
  std::vector<std::function<void()>> posted_;
  bool gamePaused_ = false;
  std::array<float, kAudioBusCount> volumes_{1.0f, 1.0f};
  bool fullscreen_ = false, fullscreenRequested_ = false;
  std::vector<Component*> guiOrder_;  // reused by every GUI pass

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> spawned_;  // instantiated this frame, reported at its end
  uint64_t nextId_ = 1;
  int building_ = 0;  // > 0 while a scene or template is being built
  std::vector<SceneObject*> built_;
  std::vector<Component*> pendingStart_;
  std::map<std::string, TemplateBuilder> templates_;
  std::map<int, SceneDef> scenes_;
  int sceneIndex_ = -1;
  int pendingLoad_ = -1;
  std::vector<std::pair<std::string, StateProbe>> probes_;
  VelocityProbe velocityProbe_;
  std::vector<ScreenshotRequest> screenshots_;
  bool quitRequested_ = false;
};

}  // namespace pw
