/*
 * Keeps the recipes for clips and renders each on demand. The library holds its lock only around
 * the entry's bookkeeping, not during a render, so lookups of other clips go on while a long one
 * is being made.
 */
#include "platform/audio/Clips.hpp"

#include <algorithm>
#include <utility>

#include "platform/audio/Synth.hpp"

namespace pw {

void ClipRegistry::Register(const std::string& name, ClipDef def) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
  defs_[name] = std::move(def);
}

bool ClipRegistry::RendersInBackground(const std::string& name) const {
  auto it = defs_.find(name);
  return it != defs_.end() && it->second.background;
}

float ClipRegistry::Duration(const std::string& name) const {
  auto it = defs_.find(name);
  if (it == defs_.end() || !it->second.frames) return 0.0f;
  return static_cast<float>(it->second.frames()) / synth::kRate;
}

std::shared_ptr<const Clip> ClipRegistry::Render(const std::string& name,
                                                 const std::atomic<bool>* cancel) const {
  auto it = defs_.find(name);
  if (it == defs_.end() || !it->second.render) return nullptr;
  auto clip = std::make_shared<Clip>();
  clip->rate = synth::kRate;
  clip->samples = it->second.render(cancel);
  // Returning null here keeps the library from storing a cancelled render as a finished clip.
  if (clip->samples.empty()) return nullptr;  // cancelled
  return clip;
}

std::shared_ptr<const Clip> ClipLibrary::Get(const std::string& name,
                                             const std::atomic<bool>* cancel) {
  if (!clips_.Knows(name)) return nullptr;
  std::unique_lock lock(mutex_);
  // This reference stays valid while the lock is released below: std::map does not move its
  // entries on insertion, and none are erased.
  Entry& entry = entries_[name];
  rendered_.wait(lock, [&] { return !entry.rendering; });
  if (entry.clip) return entry.clip;
  entry.rendering = true;
  lock.unlock();
  auto clip = clips_.Render(name, cancel);
  lock.lock();
  entry.rendering = false;
  entry.clip = clip;
  // Waiters wake even when the render was cancelled; the first to find no clip renders it again
  // with its own cancel flag.
  rendered_.notify_all();
  return clip;
}

std::shared_ptr<const Clip> ClipLibrary::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.clip;
}

}  // namespace pw
