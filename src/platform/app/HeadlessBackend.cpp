#include "platform/app/HeadlessBackend.hpp"

#include "platform/core/World.hpp"

namespace pw {

bool HeadlessBackend::PollEvents(World& world) {
  return script_.Apply(static_cast<double>(world.Time().frameCount) * dt_, world.Input());
}

}  // namespace pw
