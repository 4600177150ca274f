// Keeps alsa-lib's own complaints off stderr while SDL probes the sound devices (a machine
// without a sound card gets a screenful); SDL's one error, which the audio backend logs, says
// the same. The browser build has no ALSA and does nothing here.
#pragma once

namespace pw {

void QuietAlsa();

}  // namespace pw
