/*
 * Polling replays the script events due by the frame clock's current time.
 */
#include "platform/app/HeadlessBackend.hpp"

#include "platform/world/World.hpp"

namespace pw {

bool HeadlessBackend::PollEvents(World& world) {
  return script_.Apply(clock_.Seconds(), world.Input());
}

}  // namespace pw
