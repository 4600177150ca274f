/*
 * Tries core, then GLES, through the driver's callbacks, and returns with at most one context
 * open: the one named in the result.
 */
#include "platform/app/ContextChoice.hpp"

namespace pw {

ContextChoice ChooseContext(bool glesOnly, int samples, bool samplesInSoftware,
                            const ContextDriver& driver) {
  for (bool gles : {false, true}) {
    if (glesOnly && !gles) continue;
    const ContextAttempt plain{gles, 0}, smooth{gles, samples};
    if (!driver.open(plain)) continue;
    if (samples <= 0) return {plain, "multisampling off"};
    if (driver.software() && !samplesInSoftware)
      return {plain, "multisampling off (the renderer draws on the CPU)"};
    driver.close();
    if (driver.open(smooth)) return {smooth, "multisampling " + std::to_string(samples) + "x"};
    // The plain context was closed for the attempt, so it is reopened; failing that, core gives
    // way to GLES.
    if (driver.open(plain)) return {plain, "multisampling off (no multisampled context)"};
  }
  return {};
}

}  // namespace pw
