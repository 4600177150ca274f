// The names of the game's clips, as its sound sources play them.
#pragma once

namespace purrwagon::clips {

// Effects.
inline constexpr const char* kMeow = "meow";
inline constexpr const char* kCatch = "catch";        // a good ball caught
inline constexpr const char* kThud = "thud";          // a bad ball hit
inline constexpr const char* kWhoosh = "whoosh";      // a wave drops, the car is set down
inline constexpr const char* kGameOver = "gameover";  // the jingle at the end
inline constexpr const char* kEngine = "engine";      // a seamless loop
// Music: long, rendered in the background after the sound device opens.
inline constexpr const char* kDriveMusic = "music_drive";
inline constexpr const char* kLoopMusic = "music_loop";

}  // namespace purrwagon::clips
