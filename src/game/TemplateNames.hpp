// The names of the game's resource templates: the scenes register them, the components
// instantiate them by these names.
#pragma once

namespace purrwagon::templates {

// [SECTION] the balls
inline constexpr const char* kGoodball = "Goodball";
inline constexpr const char* kBadball = "Badball";

// [SECTION] the floating bonus and penalty labels
inline constexpr const char* kIncreaseScore = "GUI_IncreaseScore";
inline constexpr const char* kIncreaseScoreSpecial = "GUI_IncreaseScoreSpecial";
inline constexpr const char* kIncreaseTime = "GUI_IncreaseTime";
inline constexpr const char* kIncreaseTimeSpecial = "GUI_IncreaseTimeSpecial";
inline constexpr const char* kDecreaseTime = "GUI_DecreaseTime";

// [SECTION] the car
inline constexpr const char* kRescueSparkle = "RescueSparkle";  // where a rescued car lands

}  // namespace purrwagon::templates
