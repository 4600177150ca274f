/*
 * Holds the state a game's services share and funnels log lines and preference changes into one
 * event log through listeners. Posted callbacks and fullscreen requests wait here until the frame
 * loop or the app collects them.
 */
#include "platform/world/EngineServices.hpp"

#include <algorithm>

namespace pw {

EngineServices::EngineServices(pw::Database& database, pw::Log& log, uint64_t seed, int screenWidth,
                               int screenHeight)
    : database_(database),
      log_(log),
      prefs_(database),
      renderer_(prefs_),
      random_(seed),
      width_(screenWidth),
      height_(screenHeight) {
  log_.SetListener([this](LogLevel level, const std::string& text) {
    events_.Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
  });
  prefs_.SetListener([this](const std::string& key, int value) {
    events_.Emit("prefs", {{"key", key}, {"value", value}});
  });
}

// The log is only referenced and can outlive this object, so its listener, which captured `this`,
// must go.
EngineServices::~EngineServices() {
  log_.SetListener(nullptr);
}

StyleSet& EngineServices::Skin(const std::string& name) {
  auto& s = skins_[name];
  if (!s) s = std::make_unique<StyleSet>(name);
  return *s;
}

void EngineServices::SetScreenSize(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

bool EngineServices::OverlayOpen() const {
  return std::any_of(overlays_.begin(), overlays_.end(), [](Overlay* o) { return o->Open(); });
}

// The queue is moved out first, so a callback that posts again appends to the emptied vector and
// runs next frame, without disturbing this loop.
void EngineServices::RunPosted() {
  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& fn : posted) fn();
}

void EngineServices::SetVolume(AudioBus bus, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  volumes_[static_cast<size_t>(bus)] = volume;
}

void EngineServices::RequestFullscreen(bool on) {
  fullscreen_ = on;
  fullscreenRequested_ = true;
}

// Hands a request over once; with none pending, `*on` stays untouched.
bool EngineServices::TakeFullscreenRequest(bool* on) {
  if (!fullscreenRequested_) return false;
  fullscreenRequested_ = false;
  *on = fullscreen_;
  return true;
}

}  // namespace pw
