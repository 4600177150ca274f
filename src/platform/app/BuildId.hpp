// The build id: 16 hex digits hashed at build time from the game's sources, the compiler and the
// physics library. It changes whenever the game's behaviour can, so a replay names the build that
// recorded it and only that build re-plays it (`purrwagon --version` prints it as its last word).
#pragma once

namespace pw {

const char* BuildId();

}  // namespace pw
