#include "platform/render/Image.hpp"

#include <algorithm>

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
  for (int v : {width, height})
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(v >> (8 * i)));
  for (uint8_t b : rgba) mix(b);
  return h;
}

Image HalfSize(const Image& img) {
  if (img.Empty()) return {};
  Image half(std::max(1, img.width / 2), std::max(1, img.height / 2));
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      const int x0 = std::min(2 * x, img.width - 1), x1 = std::min(2 * x + 1, img.width - 1);
      const int y0 = std::min(2 * y, img.height - 1), y1 = std::min(2 * y + 1, img.height - 1);
      uint8_t* out = half.Pixel(x, y);
      for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>((img.Pixel(x0, y0)[c] + img.Pixel(x1, y0)[c] +
                                       img.Pixel(x0, y1)[c] + img.Pixel(x1, y1)[c] + 2) /
                                      4);
    }
  return half;
}

}  // namespace pw
