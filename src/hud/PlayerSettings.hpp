// The player's settings, kept in the preferences: the music and sound volumes in percent (in
// steps of 10; 100 until the player changes them) and fullscreen. A change is stored and applied
// at once; every launch applies what is stored.
#pragma once

#include "platform/core/Backends.hpp"

namespace pw {
class World;
}

namespace purrwagon {

struct PlayerSettings {
  static constexpr int kVolumeStep = 10;
  static constexpr int kMaxVolume = 100;

  // The volume a bus plays at now, in percent.
  static int Volume(pw::World& world, pw::AudioBus bus);
  // Moves a bus's volume by `steps` steps of 10 %, within 0 … 100; stores and applies it.
  static void ChangeVolume(pw::World& world, pw::AudioBus bus, int steps);
  // Stores the choice and asks the window for it.
  static void SetFullscreen(pw::World& world, bool on);
  // At launch: the stored volumes, and fullscreen when the player chose it.
  static void Apply(pw::World& world);

 private:
  static const char* Key(pw::AudioBus bus);
  static int Snap(int percent);  // to the nearest step within 0 … 100
};

}  // namespace purrwagon
