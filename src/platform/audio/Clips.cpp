#include "platform/audio/Clips.hpp"

#include "platform/audio/Music.hpp"
#include "platform/audio/Synth.hpp"

namespace pw {

namespace {

struct ClipDef {
  const char* name;
  bool music;
  size_t (*frames)();
  synth::Buffer (*render)(const std::atomic<bool>* cancel);
};

template <synth::Buffer (*Make)()>
synth::Buffer Effect(const std::atomic<bool>*) {
  return Make();
}

template <synth::Song (*Make)()>
size_t SongLength() {
  return synth::SongFrames(Make());
}

template <synth::Song (*Make)()>
synth::Buffer Tune(const std::atomic<bool>* cancel) {
  return synth::RenderSong(Make(), cancel);
}

constexpr ClipDef kClips[] = {
    {"meow", false, synth::MeowFrames, Effect<synth::Meow>},
    {"catch", false, synth::ChimeFrames, Effect<synth::Chime>},
    {"thud", false, synth::ThudFrames, Effect<synth::Thud>},
    {"whoosh", false, synth::WhooshFrames, Effect<synth::Whoosh>},
    {"gameover", false, synth::GameOverFrames, Effect<synth::GameOver>},
    {"engine", false, synth::EngineFrames, Effect<synth::Engine>},
    {"music_drive", true, SongLength<synth::DriveSong>, Tune<synth::DriveSong>},
    {"music_loop", true, SongLength<synth::LoopSong>, Tune<synth::LoopSong>},
};

const ClipDef* FindDef(const std::string& name) {
  for (const auto& def : kClips)
    if (name == def.name) return &def;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& def : kClips) out.emplace_back(def.name);
    return out;
  }();
  return names;
}

bool IsMusicClip(const std::string& name) {
  const ClipDef* def = FindDef(name);
  return def && def->music;
}

float ClipDuration(const std::string& name) {
  const ClipDef* def = FindDef(name);
  return def ? static_cast<float>(def->frames()) / synth::kRate : 0.0f;
}

std::shared_ptr<const Clip> RenderClip(const std::string& name, const std::atomic<bool>* cancel) {
  const ClipDef* def = FindDef(name);
  if (!def) return nullptr;
  auto clip = std::make_shared<Clip>();
  clip->rate = synth::kRate;
  clip->samples = def->render(cancel);
  if (clip->samples.empty()) return nullptr;  // cancelled
  return clip;
}

std::shared_ptr<const Clip> ClipLibrary::Get(const std::string& name,
                                             const std::atomic<bool>* cancel) {
  if (!FindDef(name)) return nullptr;
  std::unique_lock lock(mutex_);
  Entry& entry = entries_[name];
  rendered_.wait(lock, [&] { return !entry.rendering; });
  if (entry.clip) return entry.clip;
  entry.rendering = true;
  lock.unlock();
  auto clip = RenderClip(name, cancel);
  lock.lock();
  entry.rendering = false;
  entry.clip = clip;
  rendered_.notify_all();
  return clip;
}

std::shared_ptr<const Clip> ClipLibrary::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.clip;
}

}  // namespace pw
