/*
 * Wires the pieces together: the loop is built before the tree, which takes its Time, and only
 * stores the tree's reference.
 */
#include "platform/world/World.hpp"

namespace pw {

World::World(Config config, pw::Database& database, pw::Log& log)
    : config_(config),
      services_(database, log, config.seed, config.screenWidth, config.screenHeight),
      loop_(tree_, services_),
      tree_(*this, loop_.Time(), services_.Events(), log) {
  services_.Input().SetLastDevice(config.touchMode ? InputDevice::Touch : InputDevice::Keyboard);
}

World::~World() = default;

}  // namespace pw
