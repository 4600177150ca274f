// The sound device: SDL2 audio with our own mixer in its callback. The short effects are made
// when the device opens; the two music clips render in a background task and start playing
// (from their beginning) as soon as they are ready.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/Clips.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/core/Backends.hpp"
#include "platform/core/BackgroundTask.hpp"

namespace pw {

class Log;

class SdlAudio final : public AudioBackend {
 public:
  // Opens the default audio device; null, with one warning in the log, when there is none.
  static std::unique_ptr<SdlAudio> Open(Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;

  void SetPaused(bool paused) override;
  std::unique_ptr<Voice> NewVoice() override;
  float ClipLength(const std::string& clip) const override;

  int OutputRate() const;
  // Blocks until the background music render has finished (tests and tools).
  void WaitForMusic();
  // Voices that are sounding right now.
  int ActiveVoices() const;

  // The state shared by the device callback, the voices and the music task; it outlives the
  // device if a voice does.
  struct Shared;

 private:
  explicit SdlAudio(std::shared_ptr<Shared> shared);
  // Renders the next music clip not rendered yet; false once none is left.
  bool RenderNextSong();

  std::shared_ptr<Shared> shared_;
  ClipLibrary library_;
  std::atomic<bool> cancel_{false};
  size_t nextSong_ = 0;  // index into ClipNames()
  std::optional<BackgroundTask> music_;
};

}  // namespace pw
