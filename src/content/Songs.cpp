// The game's two tunes, written for the platform's step sequencer.
#include "content/Songs.hpp"

namespace purrwagon::content {

using namespace pw::synth;

namespace {

// Semitones above the root for the seven degrees of the natural minor and, below, the major scale.
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// One bar's chords: {57, true} is A minor and {53, false} F major. In both songs' tables the bass
// root is 12 semitones under the pad root.
struct Harmony {
  Chord pad;   // voiced around the middle of the keyboard
  Chord bass;  // the same chord two octaves lower
};

}  // namespace

Song DriveSong() {
  // Am F C G, once per bar: an eight-bar theme, an eight-bar climb, the theme again with an arp.
  static const Harmony kChords[4] = {{{57, true}, {45, true}},
                                     {{53, false}, {41, false}},
                                     {{60, false}, {48, false}},
                                     {{55, false}, {43, false}}};
  // One string per bar, 16 steps each; a new bar must keep that length to line up with the drum
  // patterns.
  static const char* const kTheme[8] = {"e---c-e-h---g-e-", "f---e-c-a---c---", "g---e-g-j---i-g-",
                                        "d---g-i-g---b-d-", "e---c-e-h---g-e-", "f---e-c-a---c---",
                                        "g---e-g-j---l-j-", "i-------g---i-k-"};
  static const char* const kClimb[8] = {"h.h.g.h.j-h-g-e-", "h.h.g.h.j-h-f---", "g.g.e.g.j-i-g-e-",
                                        "d-e-g-i-k---i---", "h.h.g.h.l-k-j-h-", "j.j.h.j.l-j-h---",
                                        "g.g.j.g.l---k-j-", "i---k---i-g-d-b-"};
  Song song;
  song.bpm = 140;
  song.bars = 24;
  song.leadEcho = 0.28f;
  for (int bar = 0; bar < song.bars; ++bar) {
    // Bar 15, for example, is section 1, bar 7 within it, on chord 3 (G) with a fill. Four chords
    // fit twice into a section, so each section starts on A minor.
    const int section = bar / 8, inSection = bar % 8;
    const Harmony& h = kChords[bar % 4];
    const bool fill = inSection == 7;
    AddDrums(song, Part::Kick, bar, fill ? "x...x...x...x.x." : "x...x...x...x...");
    AddDrums(song, Part::Snare, bar, fill ? "....x.......xoxx" : "....x.......x...");
    AddDrums(song, Part::Hat, bar, section == 1 ? "o.o.o.o.o.o.o.o." : "o.x.o.x.o.x.o.x.");
    if (section == 1) AddDrums(song, Part::OpenHat, bar, "..x...x...x...x.");
    AddBass(song, bar, section == 1 ? "rro.rro.rro.rrof" : "r.o.r.o.r.o.r.o.", h.bass);
    AddPad(song, bar, h.pad);
    AddMelody(song, Part::Lead, bar, section == 1 ? kClimb[inSection] : kTheme[inSection], 69,
              kMinor);
    // The arp plays an octave above the pad: root 57 becomes 69.
    if (section == 2) AddArp(song, bar, "0.1.2.3.4.3.2.1.", {h.pad.root + 12, h.pad.minor});
  }
  return song;
}

Song LoopSong() {
  // C Am F G, once per bar: a lighter tune with a rolling arp, sixteen bars of melody.
  static const Harmony kChords[4] = {{{60, false}, {48, false}},
                                     {{57, true}, {45, true}},
                                     {{53, false}, {41, false}},
                                     {{55, false}, {43, false}}};
  // One string for each bar of the song.
  static const char* const kTune[16] = {
      "c---e---h---g-e-", "f-------e-c-a---", "d---f---h---f-d-", "e-------g---d-b-",
      "c---e---h---i-h-", "j---h---e---c---", "d-f-h-f-d-f-h-j-", "i-------g-------",
      "h.h.g.e...c.e...", "f.f.e.c...a.c...", "d.d.f.h...f.h...", "i---h---g---e---",
      "c---e---h---g-e-", "f-------e-c-a---", "d---f---h---j---", "i---------------"};
  Song song;
  song.bpm = 112;
  // Must not exceed the length of kTune, which is indexed by the bar itself without wrapping.
  song.bars = 16;
  song.leadEcho = 0.22f;
  for (int bar = 0; bar < song.bars; ++bar) {
    const Harmony& h = kChords[bar % 4];
    // Bars 7 and 15, the ends of the two halves, get the busier drums.
    const bool fill = bar % 8 == 7;
    AddDrums(song, Part::Kick, bar, fill ? "x......x..x...x." : "x......x..x.....");
    AddDrums(song, Part::Snare, bar, fill ? "....x.......x.ox" : "....x.......x...");
    AddDrums(song, Part::Hat, bar, "x.o.x.o.x.o.x.oo");
    AddBass(song, bar, "r..r..r.f..f..o.", h.bass);
    AddPad(song, bar, h.pad);
    // Groups of three run across the 16 steps, so the 0 lands on steps 0, 3, 6, 9, 12 and 15 and
    // shifts against the beat; each bar starts the pattern afresh.
    AddArp(song, bar, "0120120120120120", {h.pad.root + 12, h.pad.minor});
    AddMelody(song, Part::Lead, bar, kTune[bar], 72, kMajor);
  }
  return song;
}

}  // namespace purrwagon::content
