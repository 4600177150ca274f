// TextureRegistry: texture name → RGBA8 image, built on first use and cached. Starts with the
// platform's built-in pictures (BuiltInTextures.hpp); a game registers its own. Safe to use from
// several threads.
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

  TextureRegistry();   // with the platform's built-in textures registered (none built yet)
  ~TextureRegistry();  // stops and joins the prebuild workers

  // The image of that name, built now if needed; null for an unknown name. The pointer stays
  // valid as long as the registry and the name are not re-registered.
  const Image* Find(const std::string& name);
  // The image's mip levels (MipChain), made with it off the caller's thread when prebuilt, and
  // handed over once: a second call makes them anew. Empty for an unknown name.
  std::vector<Image> TakeMips(const std::string& name);
  bool Knows(const std::string& name) const;
  bool Built(const std::string& name) const;
  // Adds or replaces a texture made on demand / an image given now (a replaced name keeps its
  // place in the prebuild order).
  void Register(const std::string& name, Builder builder);
  void Add(const std::string& name, Image image);
  // Every known name, sorted.
  std::vector<std::string> Names() const;
  // Builds every texture not built yet in `threads` background tasks, in the order they were
  // registered (so register what every screen shows first), so that the first frames find them
  // ready; returns at once. Find waits for a texture a worker is building rather than building
  // it twice.
  void Prebuild(int threads);

 private:
  struct Entry {
    Builder builder;
    std::unique_ptr<Image> image;
    std::vector<Image> mips;  // until taken
    bool building = false;
  };
  // Takes the entry's build (or waits for the thread doing it) and returns its image.
  const Image* BuildOrWait(const std::string& name, std::unique_lock<std::mutex>& lock);
  // Makes room for `name` once no build of it runs; notes its place in the order when new.
  Entry& Place(const std::string& name, std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable built_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;  // names in the order of registration
  std::vector<BackgroundTask> workers_;
  bool stopping_ = false;
};

// Registers a game's own textures with a registry (before any is built).
using TextureRegistration = std::function<void(TextureRegistry&)>;

}  // namespace pw
