// The game's pictures other than the furs (Furs.hpp), each a deterministic builder.
#pragma once

#include <string>

#include "platform/render/Image.hpp"

namespace purrwagon::content {

// The screens' buttons and bars, the driving-button icons and the application icon, by their
// names in TextureNames.hpp; an empty image for any other name.
pw::Image GuiPicture(const std::string& name);
// The application icon at size × size pixels, the same picture at every size.
pw::Image AppIcon(int size);
// The grass of the field, tileable.
pw::Image Grass(int size = 256);
// A track surface: light concrete with a dashed centre line along v (the loops).
pw::Image Track(int size = 128);

}  // namespace purrwagon::content
