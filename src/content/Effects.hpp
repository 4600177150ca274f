// The game's short sound effects (mono, synth::kRate), deterministic: the same call gives the
// same samples.
#pragma once

#include <cstddef>

#include "platform/audio/Synth.hpp"

namespace purrwagon::content {

pw::synth::Buffer Meow();      // a voice-like saw with a formant sweep up then down, ~0.6 s
pw::synth::Buffer Chime();     // a bright rising chime (catching a good ball), ~0.35 s
pw::synth::Buffer Thud();      // a low sine with a noise burst (a bad ball), ~0.4 s
pw::synth::Buffer Whoosh();    // a filtered noise sweep (a wave drops), ~0.8 s
pw::synth::Buffer GameOver();  // a short descending jingle, ~1.8 s
pw::synth::Buffer Engine();    // a 1 s engine loop; its end runs seamlessly into its start

// Exact lengths in frames of the effects above (known without rendering them).
size_t MeowFrames();
size_t ChimeFrames();
size_t ThudFrames();
size_t WhooshFrames();
size_t GameOverFrames();
size_t EngineFrames();

}  // namespace purrwagon::content
