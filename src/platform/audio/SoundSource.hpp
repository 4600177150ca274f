// A sound source: plays one clip, with loop, volume, mute and pitch. Without an audio device it
// keeps its state only (a clip that does not loop stops playing after its length in game time).
// Play, Stop, SetMute and every change of pitch are recorded as "sound" events of the frame.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Backends.hpp"
#include "platform/core/Component.hpp"

namespace pw {

class SoundSource final : public Component {
 public:
  // [SECTION] scene configuration
  std::string clip;         // name of a procedural clip
  float clipLength = 1.0f;  // seconds; used when no device tells the real length
                            // (ClipRegistry::Duration gives it for a registered clip)
  bool loop = false;
  float volume = 1.0f;  // times the player's volume of its bus
  AudioBus bus = AudioBus::Sound;
  bool playOnStart = false;

  // [SECTION] control
  void Play();  // from the beginning, also when already playing
  void Stop();
  bool Playing() const;  // the device's answer when there is one
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // 1 = as recorded, 2 = an octave up and twice as fast

  void OnStart() override;
  void OnFrame() override;
  bool RunsWhilePaused() const override { return true; }  // a volume set in a pause applies at once
  void OnDisable() override;                              // stops a playing sound

 private:
  void Emit(const char* action);
  float Level() const;            // the volume the mixer should play at (0 while muted)
  std::unique_ptr<Voice> voice_;  // made on the first Play when there is a device
  float sentVolume_ = 1.0f;
  bool playing_ = false;
  bool mute_ = false;
  float pitch_ = 1.0f;
  double playedFor_ = 0;
};

}  // namespace pw
