/*
 * Turns a list of notes into one mono buffer that loops, and builds such lists from pattern
 * strings. The Add functions append notes whose step counts from the top of the song, so bars can
 * be written in any order. RenderSong synthesizes each note on its own, adds it to one of five
 * buses according to its part, echoes the lead and arp buses, and mixes them all. Each bus is as
 * long as the song, and both note tails and echoes wrap around its end, which is what makes the
 * result loop.
 */
#include "platform/audio/Music.hpp"

#include <algorithm>
#include <cmath>

namespace pw::synth {

namespace {

// A fixed noise seed per drum and place in the bar: the hits of a bar differ a little, and every
// bar (and every run) sounds the same, so a repeated bar is an exact repeat.
uint32_t Seed(const SongNote& note) {
  return 0x85ebca6bu ^ (static_cast<uint32_t>(note.step % 16) * 0x9e3779b1u) ^
         (static_cast<uint32_t>(note.part) << 24);
}

// [SECTION] instruments: each renders one note from silence to silence

Buffer Kick(const SongNote& note) {
  Buffer out(Frames(0.35));
  Sine body;
  Noise click(Seed(note));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(i);
    // The pitch drops from 168 Hz towards 48 Hz with a time constant of 30 ms, so it is near 92 Hz
    // after the first 30 ms.
    const float tone = body.Next(48 + 120 * std::exp(-t / 0.03f));
    out[i] = std::tanh(1.4f * tone) * AttackDecay(t, 0.001f, 0.35f) +
             0.25f * click.Next() * AttackDecay(t, 0.0005f, 0.006f);
  }
  return out;
}

Buffer Snare(const SongNote& note) {
  Buffer out(Frames(0.2));
  Sine body;
  Noise noise(Seed(note));
  Svf bright;
  bright.Set(1800, 0.8f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(i);
    const auto f = bright.Process(noise.Next());
    out[i] = (f.high + 0.5f * f.band) * AttackDecay(t, 0.001f, 0.18f) +
             0.5f * body.Next(185) * AttackDecay(t, 0.001f, 0.08f);
  }
  return out;
}

Buffer Hat(const SongNote& note, float decay) {
  Buffer out(Frames(decay));
  Noise noise(Seed(note));
  Svf hiss;
  hiss.Set(7000, 0.9f);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = hiss.Process(noise.Next()).high * AttackDecay(Seconds(i), 0.0005f, decay);
  return out;
}

// A pitched note: `shape` through a low-pass whose cutoff follows `cutoff(t)`, under an ADSR.
template <class Cutoff>
Buffer Tone(const SongNote& note, float hold, Osc::Shape shape, float attack, float release,
            float vibrato, Cutoff cutoff) {
  Buffer out(Frames(hold + release));
  Osc osc(shape);
  Svf filter;
  float src[kBlock];
  for (size_t i0 = 0; i0 < out.size(); i0 += kBlock) {
    const int n = static_cast<int>(std::min<size_t>(kBlock, out.size() - i0));
    const float t0 = Seconds(i0);
    // Pitch and cutoff are set once per block, the envelope per sample. Vibrato stays out for 0.15
    // s and is full at 0.35 s: with vibrato 0.12, a block at 0.25 s swings by at most 0.06
    // semitones.
    const float depth = vibrato * std::clamp((t0 - 0.15f) / 0.2f, 0.0f, 1.0f);
    osc.Generate(src, n, MidiHz(note.midi + depth * std::sin(2 * kPi * 5.5f * t0)));
    filter.Set(cutoff(t0), 0.9f);
    for (int j = 0; j < n; ++j)
      out[i0 + j] =
          filter.Process(src[j]).low * Adsr(Seconds(i0 + j), attack, 0.2f, 0.7f, hold, release);
  }
  return out;
}

Buffer Pitched(const SongNote& note, float hold) {
  switch (note.part) {
    case Part::Bass:
      // Velocity opens the filter as well as scaling the level: 1.0 starts at 1680 Hz, 0.75 at
      // 1305 Hz.
      return Tone(note, hold, Osc::kSaw, 0.003f, 0.05f, 0,
                  [&](float t) { return 180 + 1500 * note.velocity * std::exp(-t / 0.09f); });
    case Part::Lead:
      return Tone(note, hold, Osc::Shape{1, 0, 0.55f, 0}, 0.008f, 0.09f, 0.12f,
                  [](float) { return 3800.0f; });
    case Part::Arp:
      return Tone(note, std::min(hold, 0.05f), Osc::kTriangle, 0.002f, 0.22f, 0,
                  [](float) { return 5000.0f; });
    default:  // the pad: a soft saw with a slow swell
      return Tone(note, hold, Osc::kSaw, 0.25f, 0.3f, 0.05f,
                  [](float t) { return 700 + 500 * std::min(t, 1.0f); });
  }
}

Buffer RenderNote(const SongNote& note, size_t stepFrames) {
  switch (note.part) {
    case Part::Kick:
      return Kick(note);
    case Part::Snare:
      return Snare(note);
    case Part::Hat:
      return Hat(note, 0.045f);
    case Part::OpenHat:
      return Hat(note, 0.2f);
    default: {
      // At 120 bpm a step lasts 0.125 s, so a one-step note is held for about 0.115 s and its
      // release covers the gap before the next.
      const float hold = Seconds(stepFrames * static_cast<size_t>(note.steps)) * 0.92f;
      return Pitched(note, hold);
    }
  }
}

// Adds `sound` into the circular `bus` at `start`: the tail past the end wraps to the top.
void AddLooped(Buffer& bus, const Buffer& sound, size_t start, float gain) {
  for (size_t i = 0; i < sound.size(); ++i) bus[(start + i) % bus.size()] += gain * sound[i];
}

// A feedback echo run twice around the loop, so the echoes of the last bars land on the first.
void AddEcho(Buffer& bus, size_t delay, float feedback, float level) {
  const size_t n = bus.size();
  Buffer line(n, 0.0f);
  for (size_t k = 0; k < 2 * n; ++k) {
    // Adding n first keeps the unsigned subtraction from wrapping. With n 100 and delay 30, k 10
    // reads index 80: line[80] is still zero on the first pass and holds the echoes from the
    // loop's end on the second.
    const size_t i = k % n, from = (k + n - delay % n) % n;
    line[i] = bus[from] + feedback * line[from];
  }
  Svf dark;  // echoes a little duller than the dry sound
  dark.Set(2500, 0.7f);
  // The first pass only settles the filter, so that it enters frame 0 in the state the loop's end
  // leaves; writing then would filter the echoes twice.
  for (size_t k = 0; k < 2 * n; ++k) {
    const float y = dark.Process(line[k % n]).low;
    if (k >= n) line[k - n] = y;
  }
  for (size_t i = 0; i < n; ++i) bus[i] += level * line[i];
}

enum Bus { kDrums, kBass, kLead, kPad, kArp, kBusCount };

Bus BusOf(Part part) {
  switch (part) {
    case Part::Bass:
      return kBass;
    case Part::Lead:
      return kLead;
    case Part::Pad:
      return kPad;
    case Part::Arp:
      return kArp;
    default:
      return kDrums;
  }
}

}  // namespace

size_t StepFrames(const Song& song) {
  return static_cast<size_t>(std::lround(kRate * 60.0 / song.bpm / 4.0));
}

size_t SongFrames(const Song& song) {
  return StepFrames(song) * 16 * static_cast<size_t>(song.bars);
}

Buffer RenderSong(const Song& song, const std::atomic<bool>* cancel) {
  const size_t step = StepFrames(song), length = SongFrames(song);
  std::vector<Buffer> buses(kBusCount, Buffer(length, 0.0f));
  for (const auto& note : song.notes) {
    // Checked once per note, so a cancel waits for the note in hand; the echoes and the mix below
    // run without a check.
    if (cancel && cancel->load(std::memory_order_relaxed)) return {};
    AddLooped(buses[BusOf(note.part)], RenderNote(note, step),
              static_cast<size_t>(note.step) * step, note.velocity);
  }
  AddEcho(buses[kLead], 3 * step, 0.35f, song.leadEcho);
  AddEcho(buses[kArp], 3 * step, 0.3f, 0.3f);
  static constexpr float kLevels[kBusCount] = {0.9f, 0.55f, 0.32f, 0.09f, 0.2f};
  Buffer out(length, 0.0f);
  for (size_t i = 0; i < length; ++i) {
    float sum = 0;
    for (int b = 0; b < kBusCount; ++b) sum += kLevels[b] * buses[b][i];
    out[i] = std::tanh(sum);
  }
  Normalise(out, 0.85f);
  return out;
}

// [SECTION] writing songs

int Chord::Tone(int index) const {
  // Index 4 of a minor chord on 57 has degree 1 and lies one octave up: 57 + 12 + 3 = 72. The
  // index must not be negative.
  const int degree = index % 3;
  const int offset = degree == 0 ? 0 : degree == 1 ? (minor ? 3 : 4) : 7;
  return root + 12 * (index / 3) + offset;
}

namespace {

// Calls add(step, heldSteps, symbol) for every symbol that starts a note; '-' extends it.
template <class Add>
void ForEachNote(const char* pattern, Add add) {
  // Reads at most 16 characters and stops early at the end of a shorter string. "a--.b" gives
  // add(0, 3, 'a') and add(4, 1, 'b'). A '-' at the start of a bar begins nothing, so a hold
  // cannot carry over from the bar before.
  for (int i = 0; pattern[i] && i < 16; ++i) {
    const char c = pattern[i];
    if (c == '-' || c == '.') continue;
    int held = 1;
    while (i + held < 16 && pattern[i + held] == '-') ++held;
    add(i, held, c);
  }
}

}  // namespace

void AddDrums(Song& song, Part part, int bar, const char* pattern) {
  for (int i = 0; pattern[i] && i < 16; ++i)
    if (pattern[i] == 'x' || pattern[i] == 'o')
      song.notes.push_back({part, bar * 16 + i, 1, 0, pattern[i] == 'x' ? 1.0f : 0.55f});
}

void AddMelody(Song& song, Part part, int bar, const char* pattern, int root,
               const int (&scale)[7]) {
  ForEachNote(pattern, [&](int step, int held, char c) {
    const bool low = c >= 'A' && c <= 'Z';
    const int degree = low ? c - 'A' : c - 'a';
    // Degrees past the seventh go up an octave: 'i' is degree 8, root + 12 + scale[1], and 'B' is
    // root + scale[1] - 12. Only letters may appear besides '-' and '.', or the index leaves the
    // scale.
    const int midi = root + 12 * (degree / 7) + scale[degree % 7] - (low ? 12 : 0);
    song.notes.push_back({part, bar * 16 + step, held, static_cast<float>(midi), 1.0f});
  });
}

void AddBass(Song& song, int bar, const char* pattern, const Chord& chord) {
  ForEachNote(pattern, [&](int step, int held, char c) {
    // Any symbol other than 'f' and 'o' plays the root.
    const int midi = chord.root + (c == 'f' ? 7 : c == 'o' ? 12 : 0);
    const float accent = step % 4 == 0 ? 1.0f : 0.75f;
    song.notes.push_back({Part::Bass, bar * 16 + step, held, static_cast<float>(midi), accent});
  });
}

void AddArp(Song& song, int bar, const char* pattern, const Chord& chord) {
  ForEachNote(pattern, [&](int step, int held, char c) {
    if (c < '0' || c > '9') return;
    const float midi = static_cast<float>(chord.Tone(c - '0'));
    song.notes.push_back({Part::Arp, bar * 16 + step, held, midi, step % 4 == 0 ? 1.0f : 0.7f});
  });
}

void AddPad(Song& song, int bar, const Chord& chord) {
  for (int tone = 0; tone < 3; ++tone)
    song.notes.push_back({Part::Pad, bar * 16, 16, static_cast<float>(chord.Tone(tone)), 1.0f});
}

}  // namespace pw::synth
