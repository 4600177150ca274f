// The game's registration: its three scenes, its templates, its style sets and the game state
// that the trace reports.
#pragma once

namespace pw {
class World;
}

namespace purrwagon {

void RegisterGame(pw::World& world);

}  // namespace purrwagon
