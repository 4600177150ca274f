// The game's sound effects, written with the synthesiser's building blocks: a short oscillator
// with a pitch slide and an envelope each, the engine as a seamless loop.
#include "content/Effects.hpp"

#include <algorithm>
#include <cmath>

namespace purrwagon::content {

using namespace pw::synth;

// Each length function also sizes its effect's buffer, so the length announced before rendering is
// the length rendered.
size_t MeowFrames() {
  return Frames(0.6);
}
size_t ChimeFrames() {
  return Frames(0.35);
}
size_t ThudFrames() {
  return Frames(0.4);
}
size_t WhooshFrames() {
  return Frames(0.8);
}
size_t GameOverFrames() {
  return Frames(1.8);
}
size_t EngineFrames() {
  return Frames(1.0);
}

// A saw with a little breath noise passes through two moving band filters, the formants of a
// voice. Pitch and filters are set once per block, the envelope and the mouth for each sample.
Buffer Meow() {
  Buffer out(MeowFrames());
  Osc saw(Osc::kSaw);
  Noise breath(0x6d656f77u);
  Svf f1, f2, closed;
  closed.Set(350, 0.7f);
  float src[kBlock];
  const float length = Seconds(out.size());
  for (size_t i0 = 0; i0 < out.size(); i0 += kBlock) {
    // The last block is shorter when the length isn't a multiple of kBlock.
    const int n = static_cast<int>(std::min<size_t>(kBlock, out.size() - i0));
    const float t0 = Seconds(i0), x = t0 / length;
    // A 6 Hz wobble of 1.5 percent either way that fades in from 0.12 to 0.22 s, so the start of
    // the cry is steady.
    const float vibrato = 1 + 0.015f * std::sin(2 * kPi * 6 * t0) * Smooth((t0 - 0.12f) / 0.1f);
    saw.Generate(src, n, Contour(x, 470, 640, 360, 0.35f) * vibrato);
    f1.Set(Contour(x, 520, 1100, 560, 0.4f), 5);
    f2.Set(Contour(x, 1500, 2700, 950, 0.4f), 7);
    for (int j = 0; j < n; ++j) {
      const float t = Seconds(i0 + j);
      const float s = src[j] + 0.06f * breath.Next();
      const float open = f1.Process(s).band + 0.6f * f2.Process(s).band;
      const float mouth = Smooth(t / 0.09f);  // the "m": a closed mouth opens
      // The envelope's 0.42 s hold and 0.18 s release add up to the buffer's 0.6 s, so the sound
      // fades out just as the buffer ends.
      out[i0 + j] =
          Lerp(closed.Process(s).low, open, mouth) * Adsr(t, 0.04f, 0.2f, 0.8f, 0.42f, 0.18f);
    }
  }
  Normalise(out, 0.8f);
  return out;
}

Buffer Chime() {
  Buffer out(ChimeFrames());
  Osc square(Osc::kSquare);
  Sine bell;
  Svf tone;
  tone.Set(7000, 0.7f);
  float src[kBlock];
  for (size_t i0 = 0; i0 < out.size(); i0 += kBlock) {
    const int n = static_cast<int>(std::min<size_t>(kBlock, out.size() - i0));
    const float t0 = Seconds(i0);
    const float hz = MidiHz(84 + 7 * Smooth(t0 / 0.06f));  // C6 gliding up a fifth
    square.Generate(src, n, hz);
    for (int j = 0; j < n; ++j) {
      const float t = Seconds(i0 + j);
      const float body = tone.Process(src[j]).low * AttackDecay(t, 0.003f, 0.34f);
      // The bell sounds an octave above the square, and its envelope starts 0.05 s later, so it
      // rings out behind the first attack.
      out[i0 + j] = 0.6f * body + 0.5f * bell.Next(2 * hz) * AttackDecay(t - 0.05f, 0.004f, 0.28f);
    }
  }
  Normalise(out, 0.7f);
  return out;
}

Buffer Thud() {
  Buffer out(ThudFrames());
  Sine body;
  Noise noise(0x74687564u);
  Svf dull;
  dull.Set(900, 0.8f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(i);
    // The pitch drops from 155 Hz towards 45 Hz: after 0.04 s it is 45 + 110/e, about 85 Hz.
    const float tone = body.Next(45 + 110 * std::exp(-t / 0.04f)) * AttackDecay(t, 0.002f, 0.4f);
    const float burst = dull.Process(noise.Next()).low * AttackDecay(t, 0.001f, 0.08f);
    // tanh rounds off the peaks where tone and burst add up, instead of clipping them.
    out[i] = std::tanh(1.5f * (tone + 0.8f * burst));
  }
  Normalise(out, 0.85f);
  return out;
}

Buffer Whoosh() {
  Buffer out(WhooshFrames());
  Noise noise(0x77687368u);
  Svf sweep;
  const float length = Seconds(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(i), x = t / length;
    // The sweep falls by equal ratios, not equal steps: halfway it is at about 935 Hz, the
    // geometric mean of 3500 and 250. It is retuned once per block.
    if (i % kBlock == 0) sweep.Set(3500 * std::pow(250.0f / 3500.0f, x), 1.6f);
    const auto f = sweep.Process(noise.Next());
    // The inner power moves the peak forward to x = 0.37, about 0.3 s in. x stays below 1, which
    // keeps the sine from going negative; a negative base under the power 1.5 would give NaN.
    const float env = std::pow(std::sin(kPi * std::pow(x, 0.7f)), 1.5f);
    out[i] = (f.band + 0.3f * f.low) * env;
  }
  Normalise(out, 0.75f);
  return out;
}

namespace {

// Pitch is a MIDI note number, and times are in seconds from the start of the jingle.
struct JingleNote {
  float midi, start, length;
  bool vibrato;
};

// One square-lead note of the jingle with a triangle an octave below, added into `out`.
void AddJingleNote(Buffer& out, const JingleNote& note) {
  Osc lead(Osc::Shape{1, 0, 0.7f, 0});
  Osc low(Osc::kTriangle);
  Svf tone;
  tone.Set(3000, 0.7f);
  const size_t begin = Frames(note.start);
  // The extra 0.1 s is the envelope's release; without it each note would be cut off with a click.
  // The minimum keeps the last note inside the buffer.
  const size_t end = std::min(out.size(), begin + Frames(note.length + 0.1f));
  float a[kBlock], b[kBlock];
  for (size_t i0 = begin; i0 < end; i0 += kBlock) {
    const int n = static_cast<int>(std::min<size_t>(kBlock, end - i0));
    // Time runs from the note's own start, so vibrato and envelope begin afresh with each note.
    const float t0 = Seconds(i0 - begin);
    // Up to 0.35 of a semitone either way, added to the note number so that both oscillators bend
    // by the same interval.
    const float wobble = note.vibrato ? 0.35f * std::sin(2 * kPi * 5 * t0) * Smooth(t0 / 0.2f) : 0;
    lead.Generate(a, n, MidiHz(note.midi + wobble));
    low.Generate(b, n, MidiHz(note.midi - 12 + wobble));
    for (int j = 0; j < n; ++j) {
      const float env = Adsr(Seconds(i0 + j - begin), 0.01f, 0.1f, 0.7f, note.length, 0.1f);
      // Added, not assigned, because notes overlap: the first rings until 0.26 s and the second
      // starts at 0.20 s.
      out[i0 + j] += (tone.Process(a[j]).low + 0.8f * b[j]) * env;
    }
  }
}

}  // namespace

Buffer GameOver() {
  // The last note ends at 1.25 + 0.45 + 0.1 = 1.8 s, exactly the buffer's length; a later or
  // longer one would lose its tail.
  static constexpr JingleNote kNotes[] = {
      {72, 0.00f, 0.16f, false}, {67, 0.20f, 0.16f, false}, {64, 0.40f, 0.16f, false},
      {63, 0.65f, 0.24f, false}, {62, 0.95f, 0.24f, false}, {61, 1.25f, 0.45f, true},
  };
  Buffer out(GameOverFrames());
  for (const auto& note : kNotes) AddJingleNote(out, note);
  Normalise(out, 0.8f);
  return out;
}

Buffer Engine() {
  // Every partial is a whole number of hertz and the noise is filtered around the loop, so the
  // buffer is exactly one period long and its end runs into its start.
  const size_t n = EngineFrames();
  // Must be even: the tone below also uses half of it, 25 cycles per loop, and an odd value would
  // leave half a cycle and a jump at the seam.
  constexpr int kFiring = 50;
  Buffer noise(n), out(n);
  Noise source(0x656e6769u);
  for (float& s : noise) s = source.Next();
  Svf rumble;
  rumble.Set(700, 0.9f);
  // Two laps over the same noise: the first only settles the filter, the second is kept. Its first
  // sample thus follows the state left by the noise's last one, as it will when looping.
  for (size_t lap = 0; lap < 2 * n; ++lap) {
    const float y = rumble.Process(noise[lap % n]).low;
    if (lap >= n) out[lap - n] = y;
  }
  for (size_t i = 0; i < n; ++i) {
    // One full turn over the buffer, so any whole multiple of it closes at the seam.
    const double phase = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(n);
    float tone = 0.35f * static_cast<float>(std::sin(0.5 * kFiring * phase));
    // Partials from 50 to 400 Hz, weaker as they rise: the second has about 0.44 of the first's
    // strength. The uneven phase offsets keep their peaks from piling up at one instant.
    for (int h = 1; h <= 8; ++h)
      tone += std::pow(static_cast<float>(h), -1.2f) *
              static_cast<float>(std::sin(h * kFiring * phase + 0.7 * h * h));
    // A raised cosine cubed gives narrow bursts between 0 and 1, fifty in the loop, which gate the
    // rumble.
    const float pulse = std::pow(0.5f + 0.5f * static_cast<float>(std::cos(kFiring * phase)), 3.0f);
    const float rough = 1 + 0.1f * static_cast<float>(std::sin(4 * phase));
    // out[i] still holds the filtered noise here and is read before it is overwritten.
    out[i] = std::tanh(1.2f * rough * (tone + 1.5f * out[i] * pulse));
  }
  Normalise(out, 0.7f);
  return out;
}

}  // namespace purrwagon::content
