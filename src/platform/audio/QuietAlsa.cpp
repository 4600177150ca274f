#include "platform/audio/QuietAlsa.hpp"

#include <dlfcn.h>

namespace pw {

namespace {
void Unheard(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// The library stays loaded and SDL loads the same copy, so the handler holds.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&Unheard);
}

}  // namespace pw
