// The mixer: any number of voices, each playing one clip with volume, pitch (by resampling with
// linear interpolation) and looping, summed into an interleaved float buffer.
// Not thread-safe by itself: the device wrapper locks around every call (see SdlAudio).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Clips.hpp"

namespace pw {

class Mixer {
 public:
  Mixer(int outputRate, int channels);

  // [SECTION] clips
  // Makes a clip playable by name; voices waiting for it start now, from its beginning.
  void AddClip(const std::string& name, const std::shared_ptr<const Clip>& clip);
  // Announces a clip that arrives later: a voice asked to play it waits (and counts as playing).
  void ExpectClip(const std::string& name);
  bool Knows(const std::string& name) const { return clips_.count(name) != 0; }

  // [SECTION] voices (handles stay valid until FreeVoice)
  int NewVoice();
  void FreeVoice(int voice);
  // Starts the clip from its beginning; false (and silence) for a clip it does not know.
  bool Play(int voice, const std::string& clip, bool loop, float volume, float pitch);
  void Stop(int voice);  // fades out over the next mixed buffer
  void SetVolume(int voice, float volume);
  void SetPitch(int voice, float pitch);
  bool Playing(int voice) const;
  int ActiveVoices() const;  // voices producing sound (or waiting for their clip)

  // [SECTION] output
  void SetMasterVolume(float volume) { master_ = volume; }
  // Overwrites out[0 .. frames*channels) with the mix of every voice. Volume changes ramp
  // across the buffer so they never click; the sum is soft-limited to [-1, 1].
  void Mix(float* out, int frames);

 private:
  enum class State { Free, Idle, Waiting, Playing, Fading };
  struct Slot {
    State state = State::Free;
    std::string clipName;
    std::shared_ptr<const Clip> clip;
    double position = 0;  // in clip frames
    bool loop = false;
    float volume = 1, gain = 1;  // target and current gain
    float pitch = 1;
  };
  Slot* Find(int voice);
  const Slot* Find(int voice) const;
  void MixVoice(Slot& slot, float* out, int frames);

  int rate_, channels_;
  float master_ = 1;
  std::map<std::string, std::shared_ptr<const Clip>> clips_;  // null while expected
  std::vector<Slot> slots_;
};

}  // namespace pw
