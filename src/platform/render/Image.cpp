/*
 * Fills, edits, hashes and shrinks RGBA8 images. Colours are floats only in passing: reads divide
 * the bytes by 255 and writes round through ToByte, so repeated blending rounds at every step. Mip
 * levels come from halving the previous level, not the original.
 */
#include "platform/render/Image.hpp"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <new>

namespace pw {

Image::Image(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, &rgba[i]);
}

Color Image::At(int x, int y) const {
  const uint8_t* p = Pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::Set(int x, int y, Color c) {
  uint8_t* p = Pixel(x, y);
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

// The colour sum is divided by the resulting alpha because pixels hold unmultiplied colour: over a
// fully transparent pixel `c` keeps its full colour. White at alpha 0.5 over opaque black gives
// 0.5 in each channel, stored as 128, and alpha 1.
void Image::Blend(int x, int y, Color c, float alpha) {
  float a = std::clamp(alpha * c.a, 0.0f, 1.0f);
  if (a <= 0) return;
  Color d = At(x, y);
  float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  auto ch = [&](float s, float dst) { return (s * a + dst * d.a * (1 - a)) / outA; };
  Set(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), outA});
}

uint64_t Image::Hash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  // Shifting out the low byte first keeps the hash independent of the machine's byte order.
  for (int v : {width, height})
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
  for (uint8_t b : rgba) mix(b);
  return h;
}

Image HalfSize(const Image& img) {
  if (img.Empty()) return {};
  Image half(std::max(1, img.width / 2), std::max(1, img.height / 2));
  constexpr int kChannels = 4, kAlphaChannel = 3, kFlags = 0;  // colours weighted by alpha
  const int ok = stbir_resize_uint8_generic(
      img.rgba.data(), img.width, img.height, img.width * kChannels, half.rgba.data(), half.width,
      half.height, half.width * kChannels, kChannels, kAlphaChannel, kFlags, STBIR_EDGE_CLAMP,
      STBIR_FILTER_BOX, STBIR_COLORSPACE_SRGB, nullptr);
  if (!ok) throw std::bad_alloc();  // its only failure is memory for its working rows
  return half;
}

std::vector<Image> MipChain(const Image& img) {
  std::vector<Image> levels;
  // `above` is pointed at the new back after each push, since growing the vector may move the
  // levels. A 5×3 image gives 2×1, then 1×1.
  for (const Image* above = &img; above->width > 1 || above->height > 1; above = &levels.back())
    levels.push_back(HalfSize(*above));
  return levels;
}

}  // namespace pw
