// The game's procedural textures: furs, ground, GUI pictures and icons. Every builder is
// deterministic (same pixels on every run); the TextureRegistry caches what they make.
#pragma once

#include <string>

#include "platform/render/Image.hpp"

namespace pw::textures {

constexpr int kFurCount = 11;
// The fur's name, which is also its texture name: "BROWNY" … "LEOPARD"; "" out of range.
const char* FurName(int index);
// Fur `index` (0 … kFurCount - 1) as a tileable size × size texture.
Image Fur(int index, int size = 256);

Image Grass(int size = 256);
// A track surface: light concrete with a dashed centre line along v (the loops).
Image Track(int size = 128);

// GUI pictures: "arrow", "leaderboard", "lefthanded", "righthanded", "furbar", "watchadbar",
// the on-screen driving icons "arrow_left", "arrow_right", "arrow_up", "arrow_down", "camera",
// the application "icon", the pause screen's "pause" button and its bars "menubar" and
// "menubar_selected", and the overlays' "ui_dim" (a strong translucent black), "ui_cover"
// (opaque), "ui_panel" (an opaque rounded panel, OverlayLook's kPanelAspect wide to high),
// "ui_close" (a round close button) and "ui_disc" (the same disc without the cross). Empty image
// for any other name.
Image Gui(const std::string& name);
// The application icon at size × size pixels (Gui("icon") is the 64-pixel one).
Image AppIcon(int size);

// Renderer helpers: "white" (1 × 1), "panel" (a rounded panel for 9-slicing), "blob" (a soft
// round shadow), "glow" (a soft round light for additive sprites and stars).
Image Internal(const std::string& name);

}  // namespace pw::textures
