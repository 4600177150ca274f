// The furs' textures: fractal noise in two colours with a fine hair layer; troll furs saturated and
// clumpy; stripes as a sine of a noise-warped coordinate; spots as cellular noise with a dark
// ring around a lighter centre.
#include <algorithm>
#include <cmath>

#include "content/Furs.hpp"
#include "platform/render/Noise.hpp"

namespace purrwagon::content {

namespace {

using pw::Color;
using pw::Image;
using pw::Mix;
using pw::Scale;
namespace noise = pw::noise;

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Fine hairs: thin streaks running along v, plus per-pixel grain.
float Hair(float u, float v, int x, int y, int seed) {
  float streak = noise::Perlin(u, v, 128, 16, seed + 101);
  float grain = noise::Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                              static_cast<uint32_t>(seed)) -
                0.5f;
  return 0.9f + 0.22f * streak + 0.1f * grain;
}

Color Plain(const Fur& d, float u, float v, int seed) {
  float t = 0.5f + 0.5f * noise::Fbm(u, v, 4, 5, 0.55f, seed);
  return Mix(d.base, d.dark, Smooth(0.3f, 0.85f, t));
}

Color Troll(const Fur& d, float u, float v, int seed) {
  // Long clumpy locks: low-frequency clumps with stretched streaks inside them.
  float clump = noise::Fbm(u, v, 2, 3, 0.5f, seed);
  float locks = noise::Perlin(u, v, 32, 4, seed + 7);
  float t = 0.5f + 0.45f * clump + 0.35f * locks;
  return Mix(d.base, d.dark, Smooth(0.35f, 0.75f, t));
}

Color Patches(const Fur& d, float u, float v, int seed) {
  // White fur with large orange and black patches, soft at their borders.
  float n1 = noise::Fbm(u, v, 2, 4, 0.5f, seed);
  float n2 = noise::Fbm(u, v, 2, 4, 0.5f, seed + 53);
  Color c = Mix(d.base, d.accent, Smooth(0.12f, 0.22f, n1));
  return Mix(c, d.dark, Smooth(0.28f, 0.38f, n2));
}

Color Stripes(const Fur& d, float u, float v, int seed) {
  float warp =
      0.09f * noise::Fbm(u, v, 2, 4, 0.5f, seed) + 0.02f * noise::Fbm(u, v, 8, 2, 0.5f, seed + 9);
  float s = std::sin(2 * 3.14159265f * d.stripes * (u + warp));
  // Tiger stripes thin out and break; zebra stripes stay as wide as the gaps.
  bool tiger = d.accent.a > 0;
  float breakup = tiger ? 0.35f * noise::Fbm(u, v, 4, 3, 0.5f, seed + 3) : 0.0f;
  float edge = tiger ? 0.55f + breakup : 0.0f;
  float stripe = Smooth(edge - 0.12f, edge + 0.12f, s);
  Color base = d.base;
  if (tiger) base = Mix(d.base, d.accent, Smooth(0.2f, 0.9f, noise::Fbm(u, v, 2, 3, 0.5f, seed)));
  return Mix(base, d.dark, stripe);
}

Color Spots(const Fur& d, float u, float v, int seed) {
  float wu = u + 0.02f * noise::Fbm(u, v, 4, 2, 0.5f, seed + 5);
  float wv = v + 0.02f * noise::Fbm(u, v, 4, 2, 0.5f, seed + 6);
  noise::Cell c = noise::Worley(wu - std::floor(wu), wv - std::floor(wv), 7, 0.7f, seed);
  float r = 0.26f + 0.1f * noise::Hash01(c.id, 1);
  float ring = Smooth(r * 0.55f, r * 0.72f, c.f1) * (1 - Smooth(r * 0.95f, r * 1.1f, c.f1));
  // Rosettes are not closed: a noise gap breaks some rings.
  float gap = Smooth(-0.2f, 0.1f, noise::Fbm(u, v, 16, 2, 0.5f, seed + 11));
  float centre = 1 - Smooth(r * 0.5f, r * 0.7f, c.f1);
  Color col = Mix(d.base, d.accent, centre);
  return Mix(col, d.dark, ring * gap);
}

}  // namespace

const char* FurName(int index) {
  return index >= 0 && index < kFurCount ? kFurs[static_cast<size_t>(index)].name : "";
}

Image FurTexture(int index, int size) {
  index = std::clamp(index, 0, kFurCount - 1);
  const Fur& d = kFurs[static_cast<size_t>(index)];
  int seed = 17 + index * 131;
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      Color c;
      switch (d.pattern) {
        case FurPattern::Plain:
          c = Plain(d, u, v, seed);
          break;
        case FurPattern::Troll:
          c = Troll(d, u, v, seed);
          break;
        case FurPattern::Patches:
          c = Patches(d, u, v, seed);
          break;
        case FurPattern::Stripes:
          c = Stripes(d, u, v, seed);
          break;
        case FurPattern::Spots:
          c = Spots(d, u, v, seed);
          break;
      }
      c = Scale(c, Hair(u, v, x, y, seed));
      c.a = 1;
      img.Set(x, y, c);
    }
  return img;
}

}  // namespace purrwagon::content
