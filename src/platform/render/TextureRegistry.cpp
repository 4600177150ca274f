/*
 * Maps names to images that are built on first use, on whichever thread asks first. Find, TakeMips
 * and the Prebuild workers all go through BuildOrWait, which marks an entry as building and runs
 * its builder outside the lock. Other callers for that name sleep on the condition variable until
 * the image is stored. Register and Add wait in the same way before replacing an entry. One mutex
 * guards the entries, their order and the stop flag.
 */
#include "platform/render/TextureRegistry.hpp"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/render/BuiltInTextures.hpp"

namespace pw {

TextureRegistry::TextureRegistry() {
  for (const std::string& name : textures::BuiltInNames())
    Register(name, [name] { return textures::BuiltIn(name); });
}

TextureRegistry::~TextureRegistry() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Must happen after the lock is released, since a worker needs the mutex to finish its texture
  // or to see stopping_.
  workers_.clear();  // joins them
}

// The pointer stays valid until the same name is registered or added again, which destroys the old
// image.
const Image* TextureRegistry::Find(const std::string& name) {
  std::unique_lock lock(mutex_);
  if (entries_.find(name) == entries_.end()) return nullptr;
  return BuildOrWait(name, lock);
}

// The caller holds the lock on entry and again on return, but not throughout, so anything it read
// from the entry before may have changed.
const Image* TextureRegistry::BuildOrWait(const std::string& name,
                                          std::unique_lock<std::mutex>& lock) {
  built_.wait(lock, [&] { return !entries_[name].building; });
  Entry& entry = entries_[name];
  if (entry.image) return entry.image.get();
  entry.building = true;
  Builder builder = entry.builder;
  lock.unlock();  // other textures can be fetched and built meanwhile
  // An entry without a builder gets an empty image, which still counts as built and is not tried
  // again.
  auto image = std::make_unique<Image>(builder ? builder() : Image{});
  // Filtered mip levels cost several times the texture's own upload: made here, beside it.
  std::vector<Image> mips = image->Empty() ? std::vector<Image>{} : MipChain(*image);
  lock.lock();
  Entry& done = entries_[name];  // map entries stay put; Register waits for the build
  done.building = false;
  if (!done.image) {
    done.image = std::move(image);
    done.mips = std::move(mips);
  }
  built_.notify_all();
  return done.image.get();
}

void TextureRegistry::Prebuild(int threads) {
  auto next = std::make_shared<std::vector<std::string>>();
  {
    std::lock_guard lock(mutex_);
    for (const std::string& name : order_) {
      const Entry& entry = entries_.at(name);
      if (!entry.image && !entry.building) next->push_back(name);
    }
  }
  auto cursor = std::make_shared<std::atomic<size_t>>(0);
  for (int t = 0; t < threads; ++t)
    workers_.emplace_back([this, next, cursor] {  // one texture a step
      // The atomic increment gives each step its own index, so workers do not take the same name
      // from the list. One that was built since the list was made returns at once from
      // BuildOrWait.
      const size_t i = (*cursor)++;
      if (i >= next->size()) return false;
      std::unique_lock lock(mutex_);
      if (stopping_) return false;
      BuildOrWait((*next)[i], lock);
      return true;
    });
}

std::vector<Image> TextureRegistry::TakeMips(const std::string& name) {
  std::unique_lock lock(mutex_);
  if (entries_.find(name) == entries_.end()) return {};
  const Image* image = BuildOrWait(name, lock);
  Entry& entry = entries_[name];
  // Hands the mips over and leaves the entry without them. A later call, or the first one for an
  // image given to Add, computes them afresh from the image below.
  if (!entry.mips.empty() || image->Empty()) return std::exchange(entry.mips, {});
  lock.unlock();
  return MipChain(*image);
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

TextureRegistry::Entry& TextureRegistry::Place(const std::string& name,
                                               std::unique_lock<std::mutex>& lock) {
  // Only a new name joins the order, so registering again keeps its place and Prebuild does not
  // list it twice.
  if (entries_.find(name) == entries_.end()) order_.push_back(name);
  built_.wait(lock, [&] { return !entries_[name].building; });
  return entries_[name];
}

void TextureRegistry::Register(const std::string& name, Builder builder) {
  std::unique_lock lock(mutex_);
  // Clears any image already built, so the next fetch runs the new builder.
  Place(name, lock) = Entry{std::move(builder), nullptr};
}

void TextureRegistry::Add(const std::string& name, Image image) {
  std::unique_lock lock(mutex_);
  Place(name, lock) = Entry{nullptr, std::make_unique<Image>(std::move(image))};
}

std::vector<std::string> TextureRegistry::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace pw
