// The names of the game's own textures, as the scenes and screens ask for them. The furs'
// textures carry the furs' names (Furs.hpp); the platform's built-in pictures have theirs in
// platform/render/BuiltInTextures.hpp.
#pragma once

#include "platform/gui/BuiltInTextureNames.hpp"

namespace purrwagon::textures {

// The ground.
inline constexpr const char* kGrass = "grass";
inline constexpr const char* kTrack = "track";  // light concrete with a dashed centre line
// The screens' buttons and bars.
inline constexpr const char* kBack = "arrow";  // the round back button
inline constexpr const char* kLeaderboard = "leaderboard";
inline constexpr const char* kLeftHanded = "lefthanded";  // the steering pad on the left
inline constexpr const char* kRightHanded = "righthanded";
inline constexpr const char* kFurBar = "furbar";  // the fur selector, with chevrons
inline constexpr const char* kWatchAdBar = "watchadbar";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kMenuBar = "menubar";  // a pause-screen item
inline constexpr const char* kMenuBarSelected = "menubar_selected";
// The on-screen driving buttons.
inline constexpr const char* kArrowLeft = "arrow_left";
inline constexpr const char* kArrowRight = "arrow_right";
inline constexpr const char* kArrowUp = "arrow_up";
inline constexpr const char* kArrowDown = "arrow_down";
inline constexpr const char* kCamera = "camera";
// The application icon (the window's; the browser's home-screen icons are drawn larger).
inline constexpr const char* kAppIcon = pw::textures::kAppIcon;
inline constexpr int kAppIconSize = 64;

}  // namespace purrwagon::textures
