// Clips by name: the registry that says how each one is made and how long it is, and a library
// that renders each one once and keeps it in memory. The platform knows no clip of its own: the
// game registers its effects and its music.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pw {

// Rendered audio: mono float samples at `rate`.
struct Clip {
  int rate = 44100;
  std::vector<float> samples;
  float Seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(rate); }
};

// How a clip is made: mono float samples at synth::kRate.
struct ClipDef {
  std::function<size_t()> frames;  // its exact length in frames, known without rendering it
  // Renders the clip (deterministic); an empty buffer when `cancel` turns true on the way.
  std::function<std::vector<float>(const std::atomic<bool>* cancel)> render;
  // A long clip (music): the sound device renders it on a worker after it opens, and it plays
  // once ready; the others are made as the device opens.
  bool background = false;
};

// Clip name → how it is made. Filled at start-up, then only read (safe to share between threads
// once filled).
class ClipRegistry {
 public:
  // Adds a clip, or replaces the one of that name (which keeps its place in Names()).
  void Register(const std::string& name, ClipDef def);
  // Every clip name, in the order of registration.
  const std::vector<std::string>& Names() const { return names_; }
  bool Knows(const std::string& name) const { return defs_.count(name) != 0; }
  bool RendersInBackground(const std::string& name) const;
  // The exact length in seconds, known without rendering (0 when unknown).
  float Duration(const std::string& name) const;
  // Renders the clip; null when unknown, or when `cancel` turns true.
  std::shared_ptr<const Clip> Render(const std::string& name,
                                     const std::atomic<bool>* cancel = nullptr) const;

 private:
  std::map<std::string, ClipDef> defs_;
  std::vector<std::string> names_;
};

// Renders each clip of its registry on its first request and keeps it. Safe to use from any
// thread: a second request for a clip that is being rendered waits for that render instead of
// starting another.
class ClipLibrary {
 public:
  explicit ClipLibrary(ClipRegistry clips) : clips_(std::move(clips)) {}
  const ClipRegistry& Clips() const { return clips_; }
  // The clip, rendered now if needed; null for an unknown name or a cancelled render.
  std::shared_ptr<const Clip> Get(const std::string& name,
                                  const std::atomic<bool>* cancel = nullptr);
  // The clip if it has been rendered already, else null (never renders).
  std::shared_ptr<const Clip> Find(const std::string& name) const;

 private:
  struct Entry {
    std::shared_ptr<const Clip> clip;
    bool rendering = false;
  };
  const ClipRegistry clips_;
  mutable std::mutex mutex_;
  std::condition_variable rendered_;
  std::map<std::string, Entry> entries_;
};

}  // namespace pw
