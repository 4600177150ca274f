// TextureRegistry: texture name → RGBA8 image, built on first use and cached. Knows every
// procedural texture of the game (furs by their names, "grass", "track", the GUI pictures and
// icons, the renderer's helpers); more can be registered. Safe to use from several threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/BackgroundTask.hpp"
#include "platform/render/Image.hpp"

namespace pw {

class TextureRegistry {
 public:
  using Builder = std::function<Image()>;

  TextureRegistry();   // with the built-in textures registered (none built yet)
  ~TextureRegistry();  // stops and joins the prebuild workers

  // The image of that name, built now if needed; null for an unknown name. The pointer stays
  // valid as long as the registry and the name are not re-registered.
  const Image* Find(const std::string& name);
  bool Knows(const std::string& name) const;
  bool Built(const std::string& name) const;
  // Adds or replaces a texture made on demand / an image given now.
  void Register(const std::string& name, Builder builder);
  void Add(const std::string& name, Image image);
  // Every known name, sorted.
  std::vector<std::string> Names() const;
  // Builds every texture not built yet in `threads` background tasks, so that the first
  // frames find them ready; returns at once. Find waits for a texture a worker is building
  // rather than building it twice.
  void Prebuild(int threads);

 private:
  struct Entry {
    Builder builder;
    std::unique_ptr<Image> image;
    bool building = false;
  };
  // Takes the entry's build (or waits for the thread doing it) and returns its image.
  const Image* BuildOrWait(const std::string& name, std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable built_;
  std::map<std::string, Entry> entries_;
  std::vector<BackgroundTask> workers_;
  bool stopping_ = false;
};

}  // namespace pw
