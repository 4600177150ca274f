#include "platform/render/TextureRegistry.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/render/ProceduralTextures.hpp"

namespace pw {

TextureRegistry::TextureRegistry() {
  for (int i = 0; i < textures::kFurCount; ++i)
    Register(textures::FurName(i), [i] { return textures::Fur(i); });
  Register("grass", [] { return textures::Grass(); });
  Register("track", [] { return textures::Track(); });
  for (const char* name :
       {"arrow",       "leaderboard", "lefthanded", "righthanded",      "furbar",
        "watchadbar",  "ui_dim",      "ui_cover",   "ui_panel",         "ui_close",
        "ui_disc",     "pause",       "menubar",    "menubar_selected", "arrow_left",
        "arrow_right", "arrow_up",    "arrow_down", "camera",           "icon"})
    Register(name, [n = std::string(name)] { return textures::Gui(n); });
  for (const char* name : {"white", "panel", "blob", "glow"})
    Register(name, [n = std::string(name)] { return textures::Internal(n); });
}

TextureRegistry::~TextureRegistry() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workers_.clear();  // joins them
}

const Image* TextureRegistry::Find(const std::string& name) {
  std::unique_lock lock(mutex_);
  if (entries_.find(name) == entries_.end()) return nullptr;
  return BuildOrWait(name, lock);
}

const Image* TextureRegistry::BuildOrWait(const std::string& name,
                                          std::unique_lock<std::mutex>& lock) {
  built_.wait(lock, [&] { return !entries_[name].building; });
  Entry& entry = entries_[name];
  if (entry.image) return entry.image.get();
  entry.building = true;
  Builder builder = entry.builder;
  lock.unlock();  // other textures can be fetched and built meanwhile
  auto image = std::make_unique<Image>(builder ? builder() : Image{});
  lock.lock();
  Entry& done = entries_[name];  // map entries stay put; Register waits for the build
  done.building = false;
  if (!done.image) done.image = std::move(image);
  built_.notify_all();
  return done.image.get();
}

void TextureRegistry::Prebuild(int threads) {
  auto next = std::make_shared<std::vector<std::string>>();
  {
    std::lock_guard lock(mutex_);
    for (auto& [name, entry] : entries_)
      if (!entry.image && !entry.building) next->push_back(name);
  }
  // The furs last: a scene shows one of them, but every screen shows the pictures and icons.
  std::stable_partition(next->begin(), next->end(), [](const std::string& n) {
    for (int i = 0; i < textures::kFurCount; ++i)
      if (n == textures::FurName(i)) return false;
    return true;
  });
  auto cursor = std::make_shared<std::atomic<size_t>>(0);
  for (int t = 0; t < threads; ++t)
    workers_.emplace_back([this, next, cursor] {  // one texture a step
      const size_t i = (*cursor)++;
      if (i >= next->size()) return false;
      std::unique_lock lock(mutex_);
      if (stopping_) return false;
      BuildOrWait((*next)[i], lock);
      return true;
    });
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
  std::unique_lock lock(mutex_);
  built_.wait(lock, [&] { return !entries_[name].building; });
  entries_[name] = Entry{std::move(builder), nullptr};
}

void TextureRegistry::Add(const std::string& name, Image image) {
  std::unique_lock lock(mutex_);
  built_.wait(lock, [&] { return !entries_[name].building; });
  entries_[name] = Entry{nullptr, std::make_unique<Image>(std::move(image))};
}

std::vector<std::string> TextureRegistry::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace pw
