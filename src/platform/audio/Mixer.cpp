/*
 * Mixes numbered voices into one interleaved float buffer. A voice takes its clip by name, and may
 * start before that clip has arrived: it then waits, silent but counted as playing, until AddClip
 * supplies the samples. Each Mix call resamples the sounding voices, ramps their gain to the
 * current target, adds them up and limits the sum. Volume changes and stops therefore take effect
 * gradually, over the next Mix call.
 */
#include "platform/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Linear below the knee, then bending smoothly towards full scale: loud mixes never wrap or
// clip hard, quiet ones pass unchanged.
float SoftLimit(float x) {
  // The tanh bend leaves the knee with slope 1, so there is no corner in the curve. An input of
  // 1.0 gives 0.9 + 0.1 × tanh(1), about 0.976.
  constexpr float kKnee = 0.9f, kRoom = 1.0f - kKnee;
  const float m = std::fabs(x);
  if (m <= kKnee) return x;
  return std::copysign(kKnee + kRoom * std::tanh((m - kKnee) / kRoom), x);
}

}  // namespace

Mixer::Mixer(int outputRate, int channels) : rate_(outputRate), channels_(channels) {}

void Mixer::AddClip(const std::string& name, const std::shared_ptr<const Clip>& clip) {
  clips_[name] = clip;
  // A null clip leaves the name known but not ready, so the voices waiting for it go on waiting.
  if (!clip) return;
  for (auto& slot : slots_)
    if (slot.state == State::Waiting && slot.clipName == name) {
      slot.clip = clip;
      slot.position = 0;
      slot.state = State::Playing;
    }
}

void Mixer::ExpectClip(const std::string& name) {
  // emplace leaves an existing entry alone, so a clip that has already arrived is not lost.
  clips_.emplace(name, nullptr);
}

int Mixer::NewVoice() {
  // A voice number is the slot's index, and freed ones are handed out again, so a caller must drop
  // a number once it has freed it.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].state == State::Free) {
      slots_[i] = Slot{};
      slots_[i].state = State::Idle;
      return static_cast<int>(i);
    }
  slots_.push_back(Slot{});
  slots_.back().state = State::Idle;
  return static_cast<int>(slots_.size() - 1);
}

void Mixer::FreeVoice(int voice) {
  if (Slot* slot = Find(voice)) *slot = Slot{};
}

bool Mixer::Play(int voice, const std::string& clip, bool loop, float volume, float pitch) {
  Slot* slot = Find(voice);
  if (!slot) return false;
  auto it = clips_.find(clip);
  if (it == clips_.end()) {
    slot->state = State::Idle;
    return false;
  }
  slot->clipName = clip;
  slot->clip = it->second;
  slot->position = 0;
  slot->loop = loop;
  // Setting the gain along with the volume skips the ramp, which would otherwise soften the
  // attack.
  slot->volume = slot->gain = std::max(volume, 0.0f);  // a new sound starts at its level
  slot->pitch = std::max(pitch, 0.0f);
  slot->state = slot->clip ? State::Playing : State::Waiting;
  return true;
}

void Mixer::Stop(int voice) {
  Slot* slot = Find(voice);
  if (!slot) return;
  // A sounding voice gets one more Mix call to ramp down to silence, which avoids a click; a
  // waiting one has nothing to fade.
  if (slot->state == State::Playing) slot->state = State::Fading;
  if (slot->state == State::Waiting) slot->state = State::Idle;
}

void Mixer::SetVolume(int voice, float volume) {
  if (Slot* slot = Find(voice)) slot->volume = std::max(volume, 0.0f);
}

void Mixer::SetPitch(int voice, float pitch) {
  if (Slot* slot = Find(voice)) slot->pitch = std::max(pitch, 0.0f);
}

bool Mixer::Playing(int voice) const {
  const Slot* slot = Find(voice);
  return slot && (slot->state == State::Playing || slot->state == State::Waiting);
}

int Mixer::ActiveVoices() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) {
    return s.state == State::Playing || s.state == State::Waiting || s.state == State::Fading;
  }));
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  for (auto& slot : slots_)
    if (slot.state == State::Playing || slot.state == State::Fading) MixVoice(slot, out, frames);
  for (size_t i = 0; i < static_cast<size_t>(frames) * channels_; ++i)
    out[i] = SoftLimit(out[i] * master_);
}

void Mixer::MixVoice(Slot& slot, float* out, int frames) {
  const std::vector<float>& s = slot.clip->samples;
  const size_t n = s.size();
  const float target = slot.state == State::Fading ? 0.0f : slot.volume;
  // The ramp reaches its target on the last frame: from 1.0 to 0.5 over 4 frames the gains are
  // 0.875, 0.75, 0.625 and 0.5.
  const float g0 = slot.gain, dg = (target - g0) / static_cast<float>(frames);
  // Clip samples to advance per output frame: at pitch 1, a 44,100 Hz clip on a 48,000 Hz output
  // moves by 0.91875.
  const double step = slot.pitch * slot.clip->rate / static_cast<double>(rate_);
  bool ended = n == 0;
  for (int f = 0; f < frames && !ended; ++f) {
    const size_t i = static_cast<size_t>(slot.position);
    const float frac = static_cast<float>(slot.position - static_cast<double>(i));
    const float a = s[i];
    // Past the last sample, a loop blends into its first sample and a one-shot into silence.
    const float b = i + 1 < n ? s[i + 1] : (slot.loop ? s[0] : 0.0f);
    const float v = (a + (b - a) * frac) * (g0 + dg * static_cast<float>(f + 1));
    for (int c = 0; c < channels_; ++c) out[f * channels_ + c] += v;
    slot.position += step;
    if (slot.position >= static_cast<double>(n)) {
      // fmod keeps the fraction, so the loop stays in time, and it copes with a step longer than
      // the whole clip: position 100.5 in a clip of 100 samples becomes 0.5.
      if (slot.loop)
        slot.position = std::fmod(slot.position, static_cast<double>(n));
      else
        ended = true;
    }
  }
  slot.gain = target;
  if (ended || slot.state == State::Fading) slot.state = State::Idle;
}

Mixer::Slot* Mixer::Find(int voice) {
  if (voice < 0 || voice >= static_cast<int>(slots_.size())) return nullptr;
  Slot& slot = slots_[voice];
  // A freed voice is treated like an unknown number, so calls on it do nothing.
  return slot.state == State::Free ? nullptr : &slot;
}

const Mixer::Slot* Mixer::Find(int voice) const {
  return const_cast<Mixer*>(this)->Find(voice);
}

}  // namespace pw
