// The platform's own pictures, which every TextureRegistry starts with: the renderer's helpers
// and the pictures of the platform's overlays (the advert, the leaderboard screen). Also the
// round button face those overlays draw their buttons on, for a game whose buttons should match.
// Every builder is deterministic (the same pixels on every run).
#pragma once

#include <string>
#include <vector>

#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/render/Image.hpp"
#include "platform/render/Paint.hpp"

namespace pw::textures {

// Every built-in name, in the order they are registered.
const std::vector<std::string>& BuiltInNames();
// The built-in picture of that name; an empty image for any other name.
Image BuiltIn(const std::string& name);

// [SECTION] the round button face

constexpr int kButtonSize = 128;                     // ButtonFace's width and height in pixels
constexpr Color kButtonInk{1, 1, 1, 0.95f};          // the white of a button's symbol
constexpr Color kButtonRim{1, 1, 1, 0.85f};          // the usual rim
constexpr Color kWarmRim{1.0f, 0.8f, 0.25f, 0.95f};  // the rim of the overlays' buttons
// A round translucent button face with a light rim, kButtonSize square.
Image ButtonFace(Color rim = kButtonRim);
// Paints `shape` in `ink` with a soft drop shadow below it (a button's symbol).
void Ink(Image& img, const paint::Sdf& shape, Color ink = kButtonInk);

}  // namespace pw::textures
