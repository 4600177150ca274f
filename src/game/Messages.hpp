// The names of the methods the game calls by name: named messages (Send), repeating calls and
// the on-screen buttons' pointer events. The component that exposes a method and every caller
// spell its name from here.
#pragma once

namespace purrwagon::message {

// [SECTION] the adverts and the rewarded video
inline constexpr const char* kShowAd = "ShowAd";  // to the countdown's object, after a game
inline constexpr const char* kShowRewardedVideo = "ShowRewardedVideo";
inline constexpr const char* kRewardThePlayer = "RewardThePlayer";    // a video watched to the end
inline constexpr const char* kVideoUnavailable = "VideoUnavailable";  // no fur unlock video

// [SECTION] the game
inline constexpr const char* kPlayAgain = "PlayAgain";
inline constexpr const char* kLoadGoodballsFunction = "LoadGoodballsFunction";
inline constexpr const char* kLoadBadballsFunction = "LoadBadballsFunction";
inline constexpr const char* kExitLoopFunction = "ExitLoopFunction";
inline constexpr const char* kResetPositionFunction = "ResetPositionFunction";
inline constexpr const char* kSwitchMusicFunction = "SwitchMusicFunction";

// [SECTION] the on-screen driving buttons
inline constexpr const char* kButtonLeftPointerDown = "ButtonLeftPointerDown";
inline constexpr const char* kButtonLeftPointerUp = "ButtonLeftPointerUp";
inline constexpr const char* kButtonRightPointerDown = "ButtonRightPointerDown";
inline constexpr const char* kButtonRightPointerUp = "ButtonRightPointerUp";
inline constexpr const char* kButtonForwardPointerDown = "ButtonForwardPointerDown";
inline constexpr const char* kButtonForwardPointerUp = "ButtonForwardPointerUp";
inline constexpr const char* kButtonBackwardPointerDown = "ButtonBackwardPointerDown";
inline constexpr const char* kButtonBackwardPointerUp = "ButtonBackwardPointerUp";
inline constexpr const char* kButtonCameraPointerClick = "ButtonCameraPointerClick";

}  // namespace purrwagon::message
