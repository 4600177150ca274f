/*
 * Supplies the building blocks of the synthesized sounds: noise and oscillators, filters,
 * envelopes and whole-buffer helpers. Sources and filters carry state from one call to the next,
 * so each sound needs its own objects, run in time order; envelopes are pure functions of time or
 * position. Cutoffs and pitches may change between calls without resetting that state.
 */
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

extern "C" {
#include <stb/stb_hexwave.h>
}

namespace pw::synth {

namespace {

// Shared BLEP tables of stb_hexwave, built once for the whole process.
void InitHexwave() {
  static std::once_flag once;
  std::call_once(once, [] { hexwave_init(32, 16, nullptr); });
}

}  // namespace

size_t Frames(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}

float MidiHz(float midi) {
  return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// [SECTION] sources

float Noise::Next() {
  // The state must not be zero: these shifts would keep it zero and the output would stay at -1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

Osc::Osc(Shape s) {
  static_assert(sizeof(HexWave) <= sizeof(state_) && alignof(HexWave) <= 8);
  InitHexwave();
  auto* hex = new (state_) HexWave;
  hexwave_create(hex, s.reflect, s.peakTime, s.halfHeight, s.zeroWait);
}

void Osc::Generate(float* out, int n, float hz) {
  auto* hex = std::launder(reinterpret_cast<HexWave*>(state_));
  hexwave_generate_samples(out, n, hex, std::min(hz / kRate, 0.45f));
}

float Sine::Next(float hz) {
  const float out = static_cast<float>(std::sin(phase_));
  phase_ += 2.0 * kPi * hz / kRate;
  if (phase_ > 2.0 * kPi) phase_ -= 2.0 * kPi;
  return out;
}

// [SECTION] filters

void Svf::Set(float cutoffHz, float q) {
  // Staying below half the sample rate keeps tan finite and positive.
  const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
  g_ = std::tan(kPi * fc / kRate);
  k_ = 1.0f / std::max(q, 0.1f);
}

Svf::Out Svf::Process(float x) {
  const float a1 = 1.0f / (1.0f + g_ * (g_ + k_));
  const float a2 = g_ * a1;
  const float a3 = g_ * a2;
  const float v3 = x - ic2_;
  const float v1 = a1 * ic1_ + a2 * v3;
  const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

void OnePole::Set(float cutoffHz) {
  a_ = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate);
}

// [SECTION] envelopes and helpers

float AttackDecay(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  const float x = (t - attack) / decay;
  if (x >= 1) return 0;
  // exp alone would end at about 0.018; the factor (1 - x) brings it to exactly zero.
  return std::exp(-4.0f * x) * (1 - x);
}

float Adsr(float t, float attack, float decay, float sustain, float hold, float release) {
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    return sustain + (1 - sustain) * std::exp(-4.0f * (u - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < hold) return held(t);
  const float r = (t - hold) / release;
  if (r >= 1) return 0;
  // The release starts from the level reached, even in mid-attack: attack 0.25 and hold 0.1 give
  // 0.4, which is down to 0.1 halfway through the release.
  return held(hold) * (1 - r) * (1 - r);
}

float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

float Contour(float x, float start, float peak, float end, float peakAt) {
  if (x < peakAt) return Lerp(start, peak, Smooth(x / peakAt));
  return Lerp(peak, end, Smooth((x - peakAt) / (1 - peakAt)));
}

void Normalise(Buffer& buffer, float peak) {
  float top = 0;
  for (float s : buffer) top = std::max(top, std::fabs(s));
  // A silent or empty buffer stays as it is, as there is no peak to divide by.
  if (top <= 0) return;
  const float gain = peak / top;
  for (float& s : buffer) s *= gain;
}

void FadeEdges(Buffer& buffer, float seconds) {
  // At most half the buffer, so the two fades never overlap.
  const size_t n = std::min(Frames(seconds), buffer.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    buffer[i] *= g;
    buffer[buffer.size() - 1 - i] *= g;
  }
}

}  // namespace pw::synth
