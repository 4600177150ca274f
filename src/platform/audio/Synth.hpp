// The synthesiser's building blocks: oscillators, noise, filters, envelopes and helpers to write
// sounds with. Everything is deterministic: the same call gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pw::synth {

constexpr int kRate = 44100;  // every clip is mono float at this rate
constexpr int kBlock = 32;    // samples per oscillator call: frequencies change once per block
constexpr float kPi = 3.14159265358979f;
using Buffer = std::vector<float>;

// Frames in `seconds` of audio, rounded to the nearest frame.
size_t Frames(double seconds);
// The time of a frame, in seconds.
inline float Seconds(size_t frame) {
  return static_cast<float>(frame) / kRate;
}
// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
float MidiHz(float midi);

// [SECTION] sources

// White noise in [-1, 1) from a fixed seed (xorshift), so every run hears the same hiss.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next();

 private:
  uint32_t state_;
};

// A band-limited oscillator (stb_hexwave); the shape is one of hexwave's six-segment waves.
class Osc {
 public:
  struct Shape {
    int reflect;
    float peakTime, halfHeight, zeroWait;
  };
  static constexpr Shape kSaw{1, 0, 0, 0};
  static constexpr Shape kSquare{1, 0, 1, 0};
  static constexpr Shape kTriangle{1, 0.5f, 0, 0};

  explicit Osc(Shape shape);
  // Writes the next n samples at `hz`; the phase carries on from the last call.
  void Generate(float* out, int n, float hz);

 private:
  alignas(8) unsigned char state_[320];  // a HexWave, kept opaque to keep stb out of this header
};

// A naive sine with a running phase (pure tones need no band-limiting).
class Sine {
 public:
  float Next(float hz);

 private:
  double phase_ = 0;
};

// [SECTION] filters

// Zavalishin's state-variable filter: low-, band- and high-pass outputs of one input sample.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void Set(float cutoffHz, float q);
  Out Process(float x);

 private:
  float g_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// A one-pole low-pass (smoothing, gentle tone control).
class OnePole {
 public:
  void Set(float cutoffHz);
  float Process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1, y_ = 0;
};

// [SECTION] envelopes and helpers

// Attack, then exponential-ish decay to silence over `decay` seconds; t in seconds.
float AttackDecay(float t, float attack, float decay);
// Attack, decay to sustain while held for `hold` seconds, then release.
float Adsr(float t, float attack, float decay, float sustain, float hold, float release);
// Linear interpolation between a and b at x in [0, 1].
inline float Lerp(float a, float b, float x) {
  return a + (b - a) * x;
}
// Smoothstep of x clamped to [0, 1]: 0 … 1 with a gentle start and end.
float Smooth(float x);
// A value that moves from `start` to `peak` (reached at peakAt) and on to `end`, x in [0, 1].
float Contour(float x, float start, float peak, float end, float peakAt);
// Scales the buffer so its largest magnitude is `peak` (silence stays silent).
void Normalise(Buffer& buffer, float peak);
// Fades the first and last `seconds` of the buffer so it starts and ends at rest.
void FadeEdges(Buffer& buffer, float seconds);

}  // namespace pw::synth
