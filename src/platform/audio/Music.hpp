// A small step sequencer: a song is a list of notes on a grid of sixteenth steps, rendered once
// into a buffer that loops without a click (whatever rings past the end is folded back onto the
// start, so the junction sounds like any other step of the song).
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "platform/audio/Synth.hpp"

namespace pw::synth {

enum class Part { Kick, Snare, Hat, OpenHat, Bass, Lead, Pad, Arp };

struct SongNote {
  Part part;
  int step;        // start, in sixteenths from the top of the song
  int steps;       // held for this many sixteenths (drums ignore it)
  float midi;      // pitch (drums ignore it)
  float velocity;  // 0..1
};

struct Song {
  float bpm = 120;
  int bars = 16;  // of sixteen sixteenths each
  std::vector<SongNote> notes;
  float leadEcho = 0.25f;  // level of the lead's dotted-eighth echo
};

// Frames per sixteenth (a whole number, so the song length is exact).
size_t StepFrames(const Song& song);
// Frames of the whole rendered song.
size_t SongFrames(const Song& song);
// Renders the song (mono, kRate); an empty buffer when `cancel` turns true on the way.
Buffer RenderSong(const Song& song, const std::atomic<bool>* cancel = nullptr);

// [SECTION] writing songs
// Pattern strings have one character per sixteenth of a bar.

// A chord of the progression: its root (MIDI) and whether it is minor.
struct Chord {
  int root;
  bool minor;
  int Tone(int index) const;  // 0, 1, 2 = root, third, fifth; higher indices go up octaves
};

// Drum hits: 'x' loud, 'o' soft, anything else silent.
void AddDrums(Song& song, Part part, int bar, const char* pattern);
// Scale melody: 'a'.. are scale degrees from `root` upwards, 'A'.. the same an octave lower;
// '-' holds the last note, '.' is a rest.
void AddMelody(Song& song, Part part, int bar, const char* pattern, int root,
               const int (&scale)[7]);
// Bass on the chord: 'r' root, 'f' fifth, 'o' octave, '-' hold, '.' rest.
void AddBass(Song& song, int bar, const char* pattern, const Chord& chord);
// Arpeggio on the chord: digits are chord-tone indices (see Chord::Tone), '.' rests.
void AddArp(Song& song, int bar, const char* pattern, const Chord& chord);
// The chord held for the whole bar.
void AddPad(Song& song, int bar, const Chord& chord);

}  // namespace pw::synth
