// The browser's sound goes through Web Audio: no ALSA to quieten.
#include "platform/audio/QuietAlsa.hpp"

namespace pw {

void QuietAlsa() {}

}  // namespace pw
