// Image: RGBA8 pixels, row 0 at the top. The form every procedural texture and screen capture
// takes before it reaches GL or a PNG file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"

namespace pw {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4 bytes

  Image() = default;
  Image(int w, int h, Color fill = Color::Clear());
  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + x) * 4];
  }
  Color At(int x, int y) const;
  void Set(int x, int y, Color c);
  // Composites `c` over the pixel with coverage `alpha` (0 … 1).
  void Blend(int x, int y, Color c, float alpha);
  // FNV-1a over size and pixels: equal images, equal hashes.
  uint64_t Hash() const;
};

// The next mip level, half as wide and half as high (a side of 1 stays 1): each pixel the mean
// of the block it covers, taken in linear light and weighted by alpha, so that a transparent
// pixel's colour does not bleed into its neighbours.
Image HalfSize(const Image& img);
// Every mip level below `img`, each the HalfSize of the one above, down to 1×1.
std::vector<Image> MipChain(const Image& img);

// 0 … 1 float to a byte, rounded and clamped (clamped first, so + 0.5 and truncation round; the
// textures' hashes depend on this exact rounding).
inline uint8_t ToByte(float v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(v * 255.0f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}
inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
inline Color Scale(Color c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a};
}
inline float Luminance(Color c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

}  // namespace pw
