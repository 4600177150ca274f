// EngineServices: what a component reaches through World() besides the scene: the log, the
// preferences and the database, random numbers, input, style sets, the screen, the plugged-in
// backends (physics, the sound device) and service clients, the platform's overlays, the pause,
// the volumes and the window's fullscreen state. It owns them; the World owns it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AdsClient.hpp"
#include "platform/core/Backends.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/EventLog.hpp"
#include "platform/core/GamesService.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/RendererSettings.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/input/Input.hpp"

namespace pw {

class EngineServices {
 public:
  EngineServices(pw::Database& database, pw::Log& log, uint64_t seed, int screenWidth,
                 int screenHeight);
  // Stops the log and the preferences reporting into the event log.
  ~EngineServices();
  EngineServices(const EngineServices&) = delete;

  pw::Log& Log() { return log_; }
  pw::Random& Random() { return random_; }
  pw::Input& Input() { return input_; }
  const pw::Input& Input() const { return input_; }
  pw::Prefs& Prefs() { return prefs_; }
  // The renderer's settings (render scale), saved in the preferences.
  RendererSettings& Renderer() { return renderer_; }
  const RendererSettings& Renderer() const { return renderer_; }
  pw::Database& Database() { return database_; }
  EventLog& Events() { return events_; }
  const EventLog& Events() const { return events_; }
  // Style sets live as long as the services; the reference stays valid.
  StyleSet& Skin(const std::string& name);

  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int w, int h);

  void SetPhysics(std::unique_ptr<PhysicsBackend> physics) { physics_ = std::move(physics); }
  PhysicsBackend* Physics() const { return physics_.get(); }
  // Drops the physics backend (the scene's objects must be gone first: they talk to it).
  void ResetPhysics() { physics_.reset(); }
  void SetAudio(AudioBackend* audio) { audio_ = audio; }
  AudioBackend* Audio() const { return audio_; }
  void SetAds(std::unique_ptr<AdsClient> ads) { ads_ = std::move(ads); }
  AdsClient* Ads() const { return ads_.get(); }
  void SetGames(std::unique_ptr<GamesService> games) { games_ = std::move(games); }
  GamesService* Games() const { return games_.get(); }
  void AddOverlay(Overlay* overlay) { overlays_.push_back(overlay); }
  const std::vector<Overlay*>& Overlays() const { return overlays_; }
  bool OverlayOpen() const;

  // Runs `fn` at step 5 of the next frame (service results arrive on the main thread, never
  // inside the call that asked for them).
  void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
  // The frame loop's side: runs what was posted before this call.
  void RunPosted();

  // The game pauses itself (its pause screen); the frame loop reads it at the start of a frame.
  void SetGamePaused(bool paused) { gamePaused_ = paused; }
  bool GamePaused() const { return gamePaused_; }
  // The player's volume of a bus, 0 … 1 (1 at start-up); sound sources apply it at once.
  void SetVolume(AudioBus bus, float volume);
  float Volume(AudioBus bus) const { return volumes_[static_cast<size_t>(bus)]; }
  // Asks the window backend for fullscreen or a window (the app hands it on after this frame).
  void RequestFullscreen(bool on);
  // The window's state as the backend last reported it (or as last requested).
  bool Fullscreen() const { return fullscreen_; }
  // The app's side: the request of this frame, if any, and the state the backend reports.
  bool TakeFullscreenRequest(bool* on);
  void NoteFullscreen(bool on) { fullscreen_ = on; }
  // The game asks to end the program (Escape on the title screen); the loop stops after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  pw::Database& database_;
  pw::Log& log_;
  pw::Prefs prefs_;
  RendererSettings renderer_;
  pw::Random random_;
  pw::Input input_;
  EventLog events_;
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
  bool quitRequested_ = false;
};

}  // namespace pw
