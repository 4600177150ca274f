#include "platform/render/TextureRegistry.hpp"

#include "platform/render/ProceduralTextures.hpp"

namespace pw {

TextureRegistry::TextureRegistry() {
  for (int i = 0; i < textures::kFurCount; ++i)
    Register(textures::FurName(i), [i] { return textures::Fur(i); });
  Register("grass", [] { return textures::Grass(); });
  Register("track", [] { return textures::Track(); });
  for (const char* name :
       {"arrow", "leaderboard", "lefthanded", "righthanded", "furbar", "watchadbar", "ui_dim",
        "arrow_left", "arrow_right", "arrow_up", "arrow_down", "camera", "icon"})
    Register(name, [n = std::string(name)] { return textures::Gui(n); });
  for (const char* name : {"white", "panel", "blob"})
    Register(name, [n = std::string(name)] { return textures::Internal(n); });
}

const Image* TextureRegistry::Find(const std::string& name) {
  Builder builder;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    if (it->second.image) return it->second.image.get();
    builder = it->second.builder;
  }
  // Build outside the lock so other textures can be fetched meanwhile; a race builds twice and
  // keeps the first (the builders are deterministic, so both are the same).
  auto image = std::make_unique<Image>(builder ? builder() : Image{});
  std::lock_guard lock(mutex_);
  auto& entry = entries_[name];
  if (!entry.image) entry.image = std::move(image);
  return entry.image.get();
}

bool TextureRegistry::Knows(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return entries_.count(name) != 0;
}

bool TextureRegistry::Built(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.image != nullptr;
}

void TextureRegistry::Register(const std::string& name, Builder builder) {
  std::lock_guard lock(mutex_);
  entries_[name] = Entry{std::move(builder), nullptr};
}

void TextureRegistry::Add(const std::string& name, Image image) {
  std::lock_guard lock(mutex_);
  entries_[name] = Entry{nullptr, std::make_unique<Image>(std::move(image))};
}

std::vector<std::string> TextureRegistry::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace pw
