// The renderer's helpers and the overlays' pictures. Shapes are painted as signed distance
// fields, so edges are anti-aliased.
#include "platform/render/BuiltInTextures.hpp"

#include <algorithm>
#include <cmath>

#include "platform/gui/OverlayLook.hpp"

namespace pw::textures {

namespace {

using namespace pw::paint;

constexpr Color kInkShadow{0, 0, 0, 0.45f};

// A panel of kPanelAspect: opaque, dark violet, lighter at the top, with a warm rim.
Image OverlayPanel() {
  const int w = 896, h = static_cast<int>(std::lround(w / overlay::kPanelAspect));
  Image img(w, h);
  const float cx = w * 0.5f, cy = h * 0.5f, r = 44;
  Fill(img, RoundRect(cx, cy, cx - 2, cy - 2, r), [&](float, float y) {
    return Mix(Color{0.22f, 0.14f, 0.46f, 1}, Color{0.10f, 0.06f, 0.24f, 1}, y / h);
  });
  Fill(img, Outline(RoundRect(cx, cy, cx - 6, cy - 6, r - 4), 2.5f), Color{1.0f, 0.8f, 0.25f, 1});
  return img;
}

// The round close button: a disc with a white cross.
Image CloseIcon() {
  Image img = ButtonFace(kWarmRim);
  const float a = kButtonSize * 0.34f, b = kButtonSize * 0.66f, half = kButtonSize * 0.055f;
  Ink(img, Union(Segment(a, a, b, b, half), Segment(a, b, b, a, half)));
  return img;
}

// Opaque: nothing of the game shows through.
Image Cover() {
  Image img(4, 64);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.Set(x, y, Mix(Color{0.12f, 0.07f, 0.28f, 1}, Color{0.03f, 0.02f, 0.08f, 1}, y / 63.0f));
  return img;
}

// A round picture: `shade` gets the distance from the centre (1 at the rim) and 1 − that,
// clamped at 0.
template <class Shade>
Image Radial(int size, Shade shade) {
  Image img(size, size);
  const float half = 0.5f * static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float r =
          std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half) /
          half;
      img.Set(x, y, shade(r, std::clamp(1 - r, 0.0f, 1.0f)));
    }
  return img;
}

}  // namespace

Image ButtonFace(Color rim) {
  Image img(kButtonSize, kButtonSize);
  float c = kButtonSize * 0.5f;
  Fill(img, Circle(c, c + 2, c - 4), {0, 0, 0, 0.35f}, 4);
  Fill(img, Circle(c, c, c - 5), [](float, float y) {
    float t = y / kButtonSize;
    return Color{0.10f + 0.08f * (1 - t), 0.09f + 0.05f * (1 - t), 0.22f + 0.12f * (1 - t), 0.72f};
  });
  Fill(img, Outline(Circle(c, c, c - 7), 2.5f), rim);
  return img;
}

void Ink(Image& img, const Sdf& shape, Color ink) {
  Fill(
      img, [&](float x, float y) { return shape(x, y - 3); }, kInkShadow, 5);
  Fill(img, shape, ink);
}

const std::vector<std::string>& BuiltInNames() {
  static const std::vector<std::string> names = {kWhite, kPanel,        kBlob,  kGlow, kDim,
                                                 kCover, kOverlayPanel, kClose, kDisc};
  return names;
}

Image BuiltIn(const std::string& name) {
  if (name == kWhite) return Image(4, 4, Color::White());
  if (name == kPanel) {
    Image img(64, 64);
    Fill(img, RoundRect(32, 32, 31, 31, 16), Color::White());
    return img;
  }
  // For additive sprites: brightness falls off from a hot core, black at the rim.
  if (name == kGlow)
    return Radial(64, [](float r, float a) {
      const float i = 0.6f * a * a + 0.4f * std::exp(-r * r * 24);
      return Color{i, i, i, i};
    });
  if (name == kBlob)
    return Radial(64, [](float, float a) { return Color{1, 1, 1, a * a * (3 - 2 * a)}; });
  if (name == kDim) return Image(4, 4, {0, 0, 0, 0.88f});
  if (name == kCover) return Cover();
  if (name == kOverlayPanel) return OverlayPanel();
  if (name == kClose) return CloseIcon();
  if (name == kDisc) return ButtonFace(kWarmRim);
  return {};
}

}  // namespace pw::textures
