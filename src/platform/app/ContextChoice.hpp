// Which GL context the window takes: OpenGL 3.3 core, or GLES 3.0 when core is refused, each
// multisampled for smooth edges where the driver offers it. A plain context is opened first: it
// tells whether the driver draws on the GPU, and it is what remains when multisampling is
// refused. On a renderer that draws on the CPU the samples would cost more than half the frame
// rate, so the plain context stays there.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pw {

struct ContextAttempt {
  bool gles = false;
  int samples = 0;  // multisampling of the window's framebuffer; 0: off

  bool operator==(const ContextAttempt&) const = default;
};

// What the choice needs from the window system.
struct ContextDriver {
  std::function<bool(const ContextAttempt&)> open;  // makes the window and its context, or not
  std::function<void()> close;                      // closes the ones last made
  std::function<bool()> software;                   // the open context draws on the CPU
};

struct ContextChoice {
  std::optional<ContextAttempt> opened;  // nothing: no context at all
  std::string edges;                     // "multisampling 4x", or off and why
};

// Opens core (skipped when `glesOnly`) or else GLES, with `samples` (0: none) where it is
// offered and worth it (`samplesInSoftware`: on a CPU renderer too).
ContextChoice ChooseContext(bool glesOnly, int samples, bool samplesInSoftware,
                            const ContextDriver& driver);

}  // namespace pw
