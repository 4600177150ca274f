/*
 * Keeps the player's choices in step between the stored preferences and the running world: a
 * change writes both, and Apply carries the stored values into the world. Preferences hold volumes
 * in whole percent, the world as a fraction.
 */
#include "hud/PlayerSettings.hpp"

#include <algorithm>
#include <cmath>

#include "game/PrefKeys.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

const char* PlayerSettings::Key(pw::AudioBus bus) {
  return bus == pw::AudioBus::Music ? prefkey::kMusicVolume : prefkey::kSoundVolume;
}

int PlayerSettings::Snap(int percent) {
  // Divides as double so that lround sees the remainder; with a step of 10, 74 would become 70 and
  // 75 become 80.
  const int steps = static_cast<int>(
      std::lround(static_cast<double>(std::clamp(percent, 0, kMaxVolume)) / kVolumeStep));
  return steps * kVolumeStep;
}

int PlayerSettings::Volume(pw::World& world, pw::AudioBus bus) {
  // Rounded, not cut, because a fraction such as 0.7 is inexact in float and could read one
  // percent low.
  return static_cast<int>(std::lround(world.Volume(bus) * static_cast<float>(kMaxVolume)));
}

void PlayerSettings::ChangeVolume(pw::World& world, pw::AudioBus bus, int steps) {
  // Starts from the volume now in use; Snap's clamp stops further steps at either end.
  const int percent = Snap(Volume(world, bus) + steps * kVolumeStep);
  world.Prefs().SetInt(Key(bus), percent);
  world.SetVolume(bus, static_cast<float>(percent) / static_cast<float>(kMaxVolume));
}

void PlayerSettings::SetFullscreen(pw::World& world, bool on) {
  world.Prefs().SetInt(prefkey::kFullscreen, on ? 1 : 0);
  world.RequestFullscreen(on);
}

void PlayerSettings::Apply(pw::World& world) {
  for (pw::AudioBus bus : {pw::AudioBus::Music, pw::AudioBus::Sound}) {
    // A stored value out of range or between steps is snapped for the world but not written back.
    const int percent = Snap(world.Prefs().GetInt(Key(bus), kMaxVolume));
    world.SetVolume(bus, static_cast<float>(percent) / static_cast<float>(kMaxVolume));
  }
  // A window stays as the command line opened it unless the player chose fullscreen.
  if (world.Prefs().GetInt(prefkey::kFullscreen) == 1) world.RequestFullscreen(true);
}

}  // namespace purrwagon
