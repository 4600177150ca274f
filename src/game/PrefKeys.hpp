// The keys of the game's preferences (integers; a missing key reads as 0). The platform keeps
// its own keys (the render scale, the window) beside its code.
#pragma once

#include <string>

namespace purrwagon::prefkey {

inline constexpr const char* kBestScore = "BestScore";      // the best score on this device
inline constexpr const char* kLeftHanded = "LeftHanded";    // 1: the right-handed button layout
inline constexpr const char* kSelectedFur = "SelectedFur";  // index of the car's fur
inline constexpr const char* kMusicVolume = "MusicVolume";  // percent, 100 until changed
inline constexpr const char* kSoundVolume = "SoundVolume";  // percent, 100 until changed
inline constexpr const char* kFullscreen = "Fullscreen";    // 1: fullscreen

// 1 once fur `index` is unlocked: "Fur3Unlocked" for fur 3.
inline std::string FurUnlocked(int index) {
  return "Fur" + std::to_string(index) + "Unlocked";
}

}  // namespace purrwagon::prefkey
