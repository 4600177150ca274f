// The game's clips by name: how long each is and how it is made, and a library that renders each
// one once and keeps it in memory.
#pragma once

#include <atomic>
#include <condition_variable>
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

// Every clip name the game can play, short effects first, then the music.
const std::vector<std::string>& ClipNames();
// True for the long music clips (rendered in the background; the rest are made at device open).
bool IsMusicClip(const std::string& name);
// The exact length in seconds of a named clip, known without rendering it (0 when unknown).
float ClipDuration(const std::string& name);
// Renders a named clip (deterministic); null when unknown, or when `cancel` turns true.
std::shared_ptr<const Clip> RenderClip(const std::string& name,
                                       const std::atomic<bool>* cancel = nullptr);

// Renders each clip on its first request and keeps it. Safe to use from any thread: a second
// request for a clip that is being rendered waits for that render instead of starting another.
class ClipLibrary {
 public:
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
  mutable std::mutex mutex_;
  std::condition_variable rendered_;
  std::map<std::string, Entry> entries_;
};

}  // namespace pw
