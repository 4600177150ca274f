// TextureRegistry: texture name → RGBA8 image, built on first use and cached. Knows every
// procedural texture of the game (furs by their names, "grass", "track", the GUI pictures and
// icons, the renderer's helpers); more can be registered. Safe to use from several threads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/Image.hpp"

namespace pw {

class TextureRegistry {
 public:
  using Builder = std::function<Image()>;

  TextureRegistry();  // with the built-in textures registered (none built yet)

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

 private:
  struct Entry {
    Builder builder;
    std::unique_ptr<Image> image;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace pw
