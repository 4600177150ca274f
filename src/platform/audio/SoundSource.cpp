#include "platform/audio/SoundSource.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/world/World.hpp"

namespace pw {

void SoundSource::Play() {
  playing_ = true;
  playedFor_ = 0;
  if (AudioBackend* audio = World().Audio()) {
    if (!voice_) voice_ = audio->NewVoice();
    voice_->Play(clip, loop, Level(), pitch_);
    sentVolume_ = Level();
  }
  World().Events().Emit("sound", {{"source", Object().Name()}, {"action", "play"}, {"clip", clip}});
}

void SoundSource::Stop() {
  playing_ = false;
  if (voice_) voice_->Stop();
  Emit("stop");
}

bool SoundSource::Playing() const {
  return voice_ ? voice_->Playing() : playing_;
}

void SoundSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_) voice_->SetVolume(sentVolume_ = Level());
  Emit(mute ? "mute" : "unmute");
}

void SoundSource::SetPitch(float pitch) {
  if (pitch == pitch_) return;  // the engine sets it every frame; only changes are news
  pitch_ = pitch;
  if (voice_) voice_->SetPitch(pitch);
  World().Events().Emit("sound",
                        {{"source", Object().Name()}, {"action", "pitch"}, {"value", pitch}});
}

void SoundSource::OnStart() {
  if (playOnStart) Play();
}

void SoundSource::OnFrame() {
  // A loop that began before the sound device was open joins in once it is.
  if (!voice_ && playing_ && loop)
    if (AudioBackend* audio = World().Audio()) {
      voice_ = audio->NewVoice();
      voice_->Play(clip, loop, Level(), pitch_);
      sentVolume_ = Level();
    }
  if (voice_) {
    if (Level() != sentVolume_) voice_->SetVolume(Level());
    sentVolume_ = Level();
    return;
  }
  if (!playing_ || loop) return;
  // Game time at this pitch: a clip played at pitch 2 is over in half its length.
  playedFor_ += static_cast<double>(World().DeltaTime()) * pitch_;
  if (playedFor_ >= clipLength) playing_ = false;
}

void SoundSource::OnDisable() {
  if (Playing()) Stop();
}

float SoundSource::Level() const {
  return mute_ ? 0.0f : volume * World().Volume(bus);
}

void SoundSource::Emit(const char* action) {
  World().Events().Emit("sound", {{"source", Object().Name()}, {"action", action}});
}

}  // namespace pw
