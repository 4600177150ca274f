// The sound device: SDL2 audio with our own mixer in its callback, playing the clips of the
// registry it is opened with. The short clips are made when the device opens; the long ones
// (music) render one after another in a background task and start playing (from their
// beginning) as soon as they are ready.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/Clips.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/core/Backends.hpp"
#include "platform/core/BackgroundTask.hpp"
#include "platform/core/Log.hpp"

namespace pw {

class SdlAudio final : public AudioBackend {
 public:
  // Opens the default audio device for these clips; null, with one warning in the log, when
  // there is none.
  static std::unique_ptr<SdlAudio> Open(Log& log, ClipRegistry clips);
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
  // Where the device's later complaints go (the log must outlive the device).
  void SetLog(Log& log);

  // The state shared by the device callback, the voices and the music task; it outlives the
  // device if a voice does.
  struct Shared;

 private:
  SdlAudio(std::shared_ptr<Shared> shared, ClipRegistry clips);
  // Renders the next music clip not rendered yet; false once none is left.
  bool RenderNextSong();

  std::shared_ptr<Shared> shared_;
  ClipLibrary library_;
  std::atomic<bool> cancel_{false};
  size_t nextSong_ = 0;  // index into the registry's names
  std::optional<BackgroundTask> music_;
};

// Opens the sound device as a background task, so that the frames go on meanwhile (finding a
// device can take a tenth of a second). Its log lines are written, on the caller's thread, when
// the result is taken.
class SdlAudioOpening {
 public:
  SdlAudioOpening(Log& log, ClipRegistry clips);
  ~SdlAudioOpening();  // waits for the task
  SdlAudioOpening(const SdlAudioOpening&) = delete;
  // True once the task has finished, the first time asked: the device (null when there is
  // none) is moved to `out`.
  bool TryTake(std::unique_ptr<SdlAudio>& out);

 private:
  Log& log_;
  Log quiet_;  // the worker's lines, until they are taken
  std::unique_ptr<SdlAudio> audio_;
  bool taken_ = false;
  std::optional<BackgroundTask> worker_;  // last: joined before the rest goes
};

}  // namespace pw
