// Writes the application icon, drawn by the game's own icon code, at the sizes the browser's
// web app manifest lists:  make_web_icons OUT_DIR  →  OUT_DIR/icon-192.png, OUT_DIR/icon-512.png
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

#include "content/GameTextures.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_web_icons OUT_DIR\n");
    return 2;
  }
  for (int size : {192, 512}) {
    const pw::Image icon = purrwagon::content::AppIcon(size);
    const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), icon.width, icon.height, 4, icon.rgba.data(),
                        icon.width * 4)) {
      std::fprintf(stderr, "make_web_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
