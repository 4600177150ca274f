// The names of the platform's built-in pictures (made by the renderer, in
// platform/render/BuiltInTextures.cpp), for the overlays' drawing and for a game that uses them
// too.
#pragma once

namespace pw::textures {

// Renderer helpers.
inline constexpr const char* kWhite = "white";  // plain white (untextured surfaces)
inline constexpr const char* kPanel = "panel";  // a white rounded panel for 9-slicing
inline constexpr const char* kBlob = "blob";    // a soft round shadow
inline constexpr const char* kGlow = "glow";    // a soft round light (additive sprites, stars)
// The overlays' pictures.
inline constexpr const char* kDim = "ui_dim";      // a strong translucent black over a screen
inline constexpr const char* kCover = "ui_cover";  // an opaque backdrop: nothing shows through
// An opaque rounded panel, OverlayLook's kPanelAspect wide to high.
inline constexpr const char* kOverlayPanel = "ui_panel";
inline constexpr const char* kClose = "ui_close";  // a round close button
inline constexpr const char* kDisc = "ui_disc";    // the same button face without the cross

// Not built in: the name a game registers its application icon under (the window shows it).
inline constexpr const char* kAppIcon = "icon";

}  // namespace pw::textures
