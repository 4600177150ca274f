// The eleven furs the car can wear, in the order the title screen offers them: each one's name
// (shown on the title screen, and the name of its texture) and how its texture is painted.
#pragma once

#include <array>

#include "platform/core/Math.hpp"
#include "platform/render/Image.hpp"

namespace purrwagon::content {

enum class FurPattern { Plain, Troll, Patches, Stripes, Spots };

struct Fur {
  const char* name;
  FurPattern pattern;
  pw::Color base, dark, accent;
  int stripes = 0;  // stripe count across the texture; an accent with alpha breaks them up
};

inline constexpr std::array<Fur, 11> kFurs = {{
    {"BROWNY", FurPattern::Plain, {0.58f, 0.38f, 0.22f, 1}, {0.36f, 0.22f, 0.12f, 1}, {}},
    {"BLACKY", FurPattern::Plain, {0.13f, 0.12f, 0.14f, 1}, {0.05f, 0.05f, 0.06f, 1}, {}},
    {"SNOWY", FurPattern::Plain, {0.97f, 0.97f, 0.99f, 1}, {0.78f, 0.81f, 0.88f, 1}, {}},
    {"CHESTNUT", FurPattern::Plain, {0.6f, 0.25f, 0.11f, 1}, {0.34f, 0.12f, 0.06f, 1}, {}},
    {"ORANGE", FurPattern::Plain, {1.0f, 0.6f, 0.2f, 1}, {0.85f, 0.4f, 0.1f, 1}, {}},
    {"GREEN TROLL", FurPattern::Troll, {0.25f, 0.95f, 0.3f, 1}, {0.02f, 0.45f, 0.12f, 1}, {}},
    {"PINK TROLL", FurPattern::Troll, {1.0f, 0.45f, 0.8f, 1}, {0.75f, 0.1f, 0.48f, 1}, {}},
    {"ORIGINAL",
     FurPattern::Patches,
     {0.96f, 0.93f, 0.88f, 1},
     {0.12f, 0.1f, 0.1f, 1},
     {0.93f, 0.55f, 0.22f, 1}},
    {"ZEBRA",
     FurPattern::Stripes,
     {0.96f, 0.96f, 0.94f, 1},
     {0.06f, 0.06f, 0.07f, 1},
     {0, 0, 0, 0},
     8},
    {"TIGER",
     FurPattern::Stripes,
     {0.98f, 0.56f, 0.16f, 1},
     {0.08f, 0.05f, 0.04f, 1},
     {1.0f, 0.85f, 0.6f, 1},
     12},
    {"LEOPARD",
     FurPattern::Spots,
     {0.9f, 0.7f, 0.36f, 1},
     {0.12f, 0.08f, 0.05f, 1},
     {0.74f, 0.5f, 0.22f, 1}},
}};
inline constexpr int kFurCount = static_cast<int>(kFurs.size());

// The name of fur `index`, which is also its texture's name; "" out of range.
const char* FurName(int index);
// Fur `index` (clamped to 0 … kFurCount - 1) as a tileable size × size texture.
pw::Image FurTexture(int index, int size = 256);

}  // namespace purrwagon::content
