// A few clips for the audio tests, made here so that the platform's tests need no game: a short
// beep, a one-second hum that loops, and a slow "tune" rendered in the background, which notes
// whether a render gave up because it was cancelled.
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/Clips.hpp"
#include "platform/audio/Synth.hpp"

namespace pw::testing {

inline synth::Buffer Tone(double seconds, float hz) {
  synth::Buffer out(synth::Frames(seconds));
  synth::Sine sine;
  for (float& s : out) s = 0.5f * sine.Next(hz);
  return out;
}

struct TuneRenders {
  std::atomic<int> started{0}, cancelled{0};
};

// The tune renders in 200 slices of 5 ms each, looking at `cancel` between them.
inline ClipRegistry TestClips(TuneRenders* renders = nullptr) {
  constexpr double kTuneSeconds = 2.0;
  constexpr int kSlices = 200;
  ClipRegistry clips;
  clips.Register("beep", {[] { return synth::Frames(0.35); },
                          [](const std::atomic<bool>*) { return Tone(0.35, 880); }});
  clips.Register("hum", {[] { return synth::Frames(1.0); },
                         [](const std::atomic<bool>*) { return Tone(1.0, 110); }});
  clips.Register("tune", {[] { return synth::Frames(kTuneSeconds); },
                          [renders](const std::atomic<bool>* cancel) {
                            if (renders) ++renders->started;
                            for (int i = 0; i < kSlices; ++i) {
                              if (cancel && *cancel) {
                                if (renders) ++renders->cancelled;
                                return synth::Buffer{};
                              }
                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                            }
                            return Tone(kTuneSeconds, 440);
                          },
                          true});
  return clips;
}

}  // namespace pw::testing
