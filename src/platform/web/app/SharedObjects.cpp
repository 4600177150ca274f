// A wasm program has no shared objects loaded next to it: walking them (which the window
// backend does to keep the desktop's GL driver loaded) finds none. Emscripten's C library
// declares dl_iterate_phdr but has no definition of it.
#include <link.h>

extern "C" int dl_iterate_phdr(int (*)(struct dl_phdr_info*, size_t, void*), void*) {
  return 0;
}
