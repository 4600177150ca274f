/*
 * Plays the mixer's output through an SDL device and hands out voices that control it. SDL calls
 * Callback on its own thread with the device lock held; everything else reaches the mixer through
 * Shared::Locked, which takes the same lock. Opening registers the clips, gets the short ones at
 * once and starts a task that adds the long ones, each rendered outside the lock. Voices share
 * ownership of Shared, so they may outlive the device. SdlAudioOpening does the opening on a
 * worker and collects its log lines until the result is taken.
 */
#include "platform/audio/SdlAudio.hpp"

#include <SDL.h>

#include <set>

#include "platform/audio/QuietAlsa.hpp"
#include "platform/core/Log.hpp"

namespace pw {

// [SECTION] shared state

struct SdlAudio::Shared {
  Shared(int rate, int channels, Log& log) : mixer(rate, channels), log(&log) {}

  // Runs fn with the device callback held off (a no-op lock once the device is closed, when
  // only the main thread is left).
  template <class Fn>
  auto Locked(Fn fn) {
    // The guard keeps its own copy of the id, so it unlocks exactly what it locked, and only after
    // fn's result has been made.
    struct Guard {
      SDL_AudioDeviceID id;
      ~Guard() {
        if (id) SDL_UnlockAudioDevice(id);
      }
    } guard{device};
    if (guard.id) SDL_LockAudioDevice(guard.id);
    return fn(mixer);
  }

  SDL_AudioDeviceID device = 0;  // 0 once closed
  int rate = 0;
  Mixer mixer;
  Log* log;
  std::set<std::string> warned;  // unknown clip names already reported (main thread only)
};

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

void Callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  // A frame is one float per channel, 8 bytes here: 8192 bytes are 1024 frames.
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

// The mixer side of one SoundSource.
class SdlVoice final : public Voice {
 public:
  explicit SdlVoice(std::shared_ptr<SdlAudio::Shared> shared) : shared_(std::move(shared)) {
    id_ = shared_->Locked([](Mixer& m) { return m.NewVoice(); });
  }
  ~SdlVoice() override {
    shared_->Locked([&](Mixer& m) { m.FreeVoice(id_); });
  }
  void Play(const std::string& clip, bool loop, float volume, float pitch) override {
    const bool known =
        shared_->Locked([&](Mixer& m) { return m.Play(id_, clip, loop, volume, pitch); });
    // insert reports true only the first time a name is added, so each unknown clip is logged
    // once. The lock is already released here, so logging does not hold up the callback.
    if (!known && shared_->warned.insert(clip).second)
      shared_->log->Warning("audio: no clip named \"" + clip + "\"");
  }
  void Stop() override {
    shared_->Locked([&](Mixer& m) { m.Stop(id_); });
  }
  void SetVolume(float volume) override {
    shared_->Locked([&](Mixer& m) { m.SetVolume(id_, volume); });
  }
  void SetPitch(float pitch) override {
    shared_->Locked([&](Mixer& m) { m.SetPitch(id_, pitch); });
  }
  bool Playing() const override {
    return shared_->Locked([&](Mixer& m) { return m.Playing(id_); });
  }

 private:
  std::shared_ptr<SdlAudio::Shared> shared_;
  int id_ = -1;
};

}  // namespace

// [SECTION] the device

std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log, ClipRegistry clips) {
  QuietAlsa();
  auto silent = [&](const std::string& why) {
    log.Warning("audio: no sound device (" + why + "); the game plays on silently");
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
  auto shared = std::make_shared<Shared>(kRate, kChannels, log);
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = Callback;
  // The mixer's address stays fixed inside the shared object, which SdlAudio holds until after it
  // has closed the device.
  want.userdata = &shared->mixer;
  // No changes allowed: SDL converts to whatever the hardware wants, the mixer stays simple.
  shared->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!shared->device) {
    // Copied before the subsystem shuts down, which may change SDL's error text.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(why);
  }
  shared->rate = kRate;
  std::unique_ptr<SdlAudio> audio(new SdlAudio(shared, std::move(clips)));
  // SDL opens devices paused, so the callback first runs with every clip already added or
  // announced.
  SDL_PauseAudioDevice(shared->device, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  log.Info(std::string("audio: ") + (driver ? driver : "?") + " device open, " +
           std::to_string(kRate) + " Hz stereo");
  return audio;
}

SdlAudio::SdlAudio(std::shared_ptr<Shared> shared, ClipRegistry clips)
    : shared_(std::move(shared)), library_(std::move(clips)) {
  for (const auto& name : library_.Clips().Names()) {
    if (library_.Clips().RendersInBackground(name)) {
      shared_->Locked([&](Mixer& m) { m.ExpectClip(name); });
    } else {
      auto clip = library_.Get(name);
      shared_->Locked([&](Mixer& m) { m.AddClip(name, clip); });
    }
  }
  music_.emplace([this] { return RenderNextSong(); });
}

SdlAudio::~SdlAudio() {
  // The order matters: the flag lets a render in progress give up early, joining ends the task's
  // use of the device lock, closing ends the callbacks, and id 0 then tells surviving voices that
  // there is nothing to lock.
  cancel_ = true;
  music_.reset();  // joins it
  SDL_CloseAudioDevice(shared_->device);
  shared_->device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::RenderNextSong() {
  const ClipRegistry& clips = library_.Clips();
  const auto& names = clips.Names();
  while (nextSong_ < names.size() && !clips.RendersInBackground(names[nextSong_])) ++nextSong_;
  if (nextSong_ >= names.size()) return false;
  const std::string& name = names[nextSong_++];
  auto clip = library_.Get(name, &cancel_);
  if (!clip) return false;  // shutting down
  shared_->Locked([&](Mixer& m) { m.AddClip(name, clip); });
  return true;
}

void SdlAudio::SetPaused(bool paused) {
  SDL_PauseAudioDevice(shared_->device, paused ? 1 : 0);
}

std::unique_ptr<Voice> SdlAudio::NewVoice() {
  return std::make_unique<SdlVoice>(shared_);
}

float SdlAudio::ClipLength(const std::string& clip) const {
  return library_.Clips().Duration(clip);
}

int SdlAudio::OutputRate() const {
  return shared_->rate;
}

void SdlAudio::WaitForMusic() {
  if (music_) music_->Join();
}

int SdlAudio::ActiveVoices() const {
  return shared_->Locked([](Mixer& m) { return m.ActiveVoices(); });
}

void SdlAudio::SetLog(Log& log) {
  shared_->log = &log;
}

SdlAudioOpening::SdlAudioOpening(Log& log, ClipRegistry clips) : log_(log) {
  quiet_.SetEcho(false);
  worker_.emplace([this, clips = std::move(clips)]() mutable {
    audio_ = SdlAudio::Open(quiet_, std::move(clips));
    return false;
  });
}

SdlAudioOpening::~SdlAudioOpening() {
  worker_.reset();
}

bool SdlAudioOpening::TryTake(std::unique_ptr<SdlAudio>& out) {
  if (taken_ || !worker_->Done()) return false;
  worker_->Join();
  taken_ = true;
  for (const Log::Line& line : quiet_.Lines()) log_.Write(line.level, line.text);
  // The device still points at quiet_, which goes with this object, so it must be moved to the
  // lasting log before it is handed out.
  if (audio_) audio_->SetLog(log_);
  out = std::move(audio_);
  return true;
}

}  // namespace pw
