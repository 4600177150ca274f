// The game's two tunes, written for the step sequencer of platform/audio/Music.hpp.
#pragma once

#include "platform/audio/Music.hpp"

namespace purrwagon::content {

pw::synth::Song DriveSong();  // the driving music: A minor, 140 bpm
pw::synth::Song LoopSong();   // the loop music: C major, 112 bpm

}  // namespace purrwagon::content
