// World: the scene and the engine services one game runs on; what every component is handed.
// It owns four pieces and forwards the names game code uses to them:
//   SceneTree       the objects, their lifecycle, lookups, templates and scenes
//   EngineServices  log, preferences, input, style sets, backends, services, pause, volumes
//   FrameLoop       the frame (order in FrameLoop.hpp), the frame's Time and the GUI pass
//   ScreenshotQueue, Automation   captures asked for, and what the trace and replays read
// A test builds a world of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Automation.hpp"
#include "platform/core/SceneTree.hpp"
#include "platform/core/ScreenshotQueue.hpp"
#include "platform/world/EngineServices.hpp"
#include "platform/world/FrameLoop.hpp"

namespace pw {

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
  // The scene goes first (its components may still talk to physics and the services).
  ~World();
  World(const World&) = delete;

  // [SECTION] the pieces
  SceneTree& Tree() { return tree_; }
  const SceneTree& Tree() const { return tree_; }
  EngineServices& Services() { return services_; }
  const EngineServices& Services() const { return services_; }
  FrameLoop& Loop() { return loop_; }
  ScreenshotQueue& Screenshots() { return screenshots_; }
  pw::Automation& Automation() { return automation_; }
  const pw::Automation& Automation() const { return automation_; }
  const Config& Settings() const { return config_; }

  // [SECTION] the frame (FrameLoop)
  const pw::Time& Time() const { return loop_.Time(); }
  float DeltaTime() const { return loop_.Time().deltaTime; }
  void Frame(float dt, const std::function<void()>& render = {}) { loop_.Frame(dt, render); }
  const Gui& LastGui() const { return loop_.LastGui(); }
  pw::Gui& GuiState() { return loop_.GuiState(); }
  void GuiPass() { loop_.GuiPass(); }
  // The platform suspended the game (the window lost focus or was minimised).
  bool Suspended() const { return loop_.Suspended(); }

  // [SECTION] engine services (EngineServices)
  pw::Log& Log() { return services_.Log(); }
  pw::Random& Random() { return services_.Random(); }
  pw::Input& Input() { return services_.Input(); }
  pw::Prefs& Prefs() { return services_.Prefs(); }
  RendererSettings& Renderer() { return services_.Renderer(); }
  const RendererSettings& Renderer() const { return services_.Renderer(); }
  pw::Database& Database() { return services_.Database(); }
  EventLog& Events() { return services_.Events(); }
  const EventLog& Events() const { return services_.Events(); }
  StyleSet& Skin(const std::string& name) { return services_.Skin(name); }
  int ScreenWidth() const { return services_.ScreenWidth(); }
  int ScreenHeight() const { return services_.ScreenHeight(); }
  void SetScreenSize(int w, int h) { services_.SetScreenSize(w, h); }
  PhysicsBackend* Physics() const { return services_.Physics(); }
  AudioBackend* Audio() const { return services_.Audio(); }
  AdsClient* Ads() const { return services_.Ads(); }
  GamesService* Games() const { return services_.Games(); }
  void AddOverlay(Overlay* overlay) { services_.AddOverlay(overlay); }
  bool OverlayOpen() const { return services_.OverlayOpen(); }
  void Post(std::function<void()> fn) { services_.Post(std::move(fn)); }
  // The game pauses itself (its pause screen): from the next frame on no game time passes, no
  // physics step, sequence or repeating call runs, the sound device is paused, the on-screen
  // button canvases hear only fingers lifting, and only components that run while paused get
  // frame and late-frame hooks. GUI hooks all keep running.
  void SetGamePaused(bool paused) { services_.SetGamePaused(paused); }
  bool GamePaused() const { return services_.GamePaused(); }
  void SetVolume(AudioBus bus, float volume) { services_.SetVolume(bus, volume); }
  float Volume(AudioBus bus) const { return services_.Volume(bus); }
  void RequestFullscreen(bool on) { services_.RequestFullscreen(on); }
  bool Fullscreen() const { return services_.Fullscreen(); }
  void RequestQuit() { services_.RequestQuit(); }
  bool QuitRequested() const { return services_.QuitRequested(); }
  // The app's side of the window state (EngineServices::TakeFullscreenRequest).
  bool TakeFullscreenRequest(bool* on) { return services_.TakeFullscreenRequest(on); }
  void NoteFullscreen(bool on) { services_.NoteFullscreen(on); }
  // Installing the backends and the service clients (start-up and tests).
  void SetPhysics(std::unique_ptr<PhysicsBackend> physics) {
    services_.SetPhysics(std::move(physics));
  }
  void SetAudio(AudioBackend* audio) { services_.SetAudio(audio); }
  void SetAds(std::unique_ptr<AdsClient> ads) { services_.SetAds(std::move(ads)); }
  void SetGames(std::unique_ptr<GamesService> games) { services_.SetGames(std::move(games)); }
  // Asks the backend to capture this frame once it is drawn (ScreenshotQueue).
  void RequestScreenshot(std::string path, int scale) {
    screenshots_.Request(std::move(path), scale);
  }
  std::vector<ScreenshotQueue::Shot> TakeScreenshotRequests() { return screenshots_.Take(); }
  // What the trace reads (Automation).
  void AddStateProbe(const std::string& key, Automation::StateProbe probe) {
    automation_.AddStateProbe(key, std::move(probe));
  }
  Json StateSnapshot() const { return automation_.StateSnapshot(); }
  Vec3 VelocityOf(const SceneObject& o) const { return automation_.VelocityOf(o); }
  void SetTraceSubject(Automation::TraceSubject subject) {
    automation_.SetTraceSubject(std::move(subject));
  }
  const Automation::TraceSubject& TracedSubject() const { return automation_.TracedSubject(); }

  // [SECTION] objects, templates and scenes (SceneTree)
  SceneObject& CreateObject(const std::string& name, SceneObject* parent = nullptr) {
    return tree_.CreateObject(name, parent);
  }
  void Destroy(SceneObject& object) { tree_.Destroy(object); }
  SceneObject* Find(const std::string& name) const { return tree_.Find(name); }
  SceneObject* FindWithTag(const std::string& tag) const { return tree_.FindWithTag(tag); }
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const {
    return tree_.FindAllWithTag(tag);
  }
  int CountWithTag(const std::string& tag) const { return tree_.CountWithTag(tag); }
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return tree_.Objects(); }
  void KeepAcrossLoads(SceneObject& object) { tree_.KeepAcrossLoads(object); }
  template <class T>
  std::vector<T*> FindAll() const {
    return tree_.FindAll<T>();
  }
  void RegisterTemplate(const std::string& name, SceneTree::TemplateBuilder builder) {
    tree_.RegisterTemplate(name, std::move(builder));
  }
  bool HasTemplate(const std::string& name) const { return tree_.HasTemplate(name); }
  SceneObject& Instantiate(const std::string& name, Vec3 position = {}, Quat rotation = {}) {
    return tree_.Instantiate(name, position, rotation);
  }
  void RegisterScene(int buildIndex, SceneDef scene) {
    tree_.RegisterScene(buildIndex, std::move(scene));
  }
  int SceneCount() const { return tree_.SceneCount(); }
  void LoadScene(int buildIndex) { tree_.LoadScene(buildIndex); }
  void LoadSceneNow(int buildIndex) { tree_.LoadSceneNow(buildIndex); }
  int ActiveSceneIndex() const { return tree_.ActiveSceneIndex(); }
  const std::string& ActiveSceneName() const { return tree_.ActiveSceneName(); }

 private:
  Config config_;
  EngineServices services_;
  FrameLoop loop_;
  SceneTree tree_;
  ScreenshotQueue screenshots_;
  pw::Automation automation_;
};

}  // namespace pw
