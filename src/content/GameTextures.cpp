// The game's pictures: the screens' buttons and bars, the driving-button icons, the application
// icon and the ground. Shapes are painted as signed distance fields, so edges are anti-aliased.
#include "content/GameTextures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/TextureNames.hpp"
#include "platform/render/BuiltInTextures.hpp"
#include "platform/render/Noise.hpp"
#include "platform/render/Paint.hpp"

namespace purrwagon::content {

namespace {

using namespace pw::paint;
using pw::Color;
using pw::Image;
using pw::Mix;
using pw::Scale;
using pw::textures::ButtonFace;
using pw::textures::Ink;
using pw::textures::kWarmRim;
namespace noise = pw::noise;

constexpr int kIcon = pw::textures::kButtonSize;
constexpr Color kIconInk = pw::textures::kButtonInk;

// An arrow pointing right, centred in the icon.
Sdf RightArrow(float s) {
  // The shaft ends at 0.58, past the head's base at 0.52, so the union has no gap between them.
  Sdf shaft = Segment(s * 0.28f, s * 0.5f, s * 0.58f, s * 0.5f, s * 0.075f);
  Sdf head = Triangle({s * 0.52f, s * 0.27f}, {s * 0.78f, s * 0.5f}, {s * 0.52f, s * 0.73f});
  return Union(shaft, head);
}

Image ArrowIcon(float degrees) {
  Image img = ButtonFace();
  // Turns about the icon's centre, so the arrow stays centred. Rows count downwards, so positive
  // angles turn it clockwise: 90 points down, 270 up.
  Ink(img, Rotate(RightArrow(kIcon), kIcon * 0.5f, kIcon * 0.5f, degrees));
  return img;
}

Image CameraIcon() {
  Image img = ButtonFace();
  float s = kIcon;
  // The body's top edge is at 0.54 - 0.17 = 0.37 and the bump reaches down to 0.40, so the two
  // overlap and join into one outline.
  Sdf body = RoundRect(s * 0.5f, s * 0.54f, s * 0.26f, s * 0.17f, s * 0.05f);
  Sdf bump = RoundRect(s * 0.5f, s * 0.35f, s * 0.09f, s * 0.05f, s * 0.02f);
  Sdf lens = Circle(s * 0.5f, s * 0.55f, s * 0.1f);
  // The lens is cut out before inking so that the button face shows through. The smaller disc
  // filled afterwards leaves a ring of face between 0.055 and 0.1 of the icon size.
  Ink(img, Subtract(Union(body, bump), lens));
  Fill(img, Circle(s * 0.5f, s * 0.55f, s * 0.055f), kIconInk);
  return img;
}

Image BackArrow() {
  Image img = ButtonFace(kWarmRim);
  Ink(img, Rotate(RightArrow(kIcon), kIcon * 0.5f, kIcon * 0.5f, 180));
  return img;
}

Image Leaderboard() {
  Image img = ButtonFace(kWarmRim);
  float s = kIcon;
  // The three blocks share one base line and touch at the sides. Centre plus half height is 0.74
  // for each (0.63 + 0.11, 0.58 + 0.16, 0.67 + 0.07), so a change to a height needs a matching
  // change to its centre.
  Sdf second = RoundRect(s * 0.33f, s * 0.63f, s * 0.085f, s * 0.11f, 3);
  Sdf first = RoundRect(s * 0.5f, s * 0.58f, s * 0.085f, s * 0.16f, 3);
  Sdf third = RoundRect(s * 0.67f, s * 0.67f, s * 0.085f, s * 0.07f, 3);
  Ink(img, Union(Union(second, first), third));
  Ink(img, Circle(s * 0.5f, s * 0.3f, s * 0.075f), {1.0f, 0.82f, 0.2f, 1});
  return img;
}

// A phone held sideways with the steering pad on one side and the camera button on the other.
Image Handedness(bool right) {
  Image img = ButtonFace();
  float s = kIcon;
  Ink(img, Outline(RoundRect(s * 0.5f, s * 0.5f, s * 0.3f, s * 0.19f, s * 0.05f), 3));
  // The pad and the button swap sides. The pad's outermost dot reaches 0.64 + 0.065 + 0.035 =
  // 0.74, inside the phone's edge at 0.8.
  float pad = right ? s * 0.64f : s * 0.36f, other = right ? s * 0.34f : s * 0.66f;
  float d = s * 0.065f, r = s * 0.035f;
  Sdf cluster = Union(Union(Circle(pad - d, s * 0.5f, r), Circle(pad + d, s * 0.5f, r)),
                      Union(Circle(pad, s * 0.5f - d, r), Circle(pad, s * 0.5f + d, r)));
  Fill(img, cluster, {1.0f, 0.8f, 0.25f, 1});
  Fill(img, Circle(other, s * 0.5f, s * 0.05f), kIconInk);
  return img;
}

// The pause button: two upright bars on the round button face.
Image PauseIcon() {
  Image img = ButtonFace();
  float s = kIcon;
  // The bars' inner edges are at 0.465 and 0.535, which leaves a gap of 0.07 of the icon size.
  Sdf bars = Union(RoundRect(s * 0.41f, s * 0.5f, s * 0.055f, s * 0.19f, s * 0.02f),
                   RoundRect(s * 0.59f, s * 0.5f, s * 0.055f, s * 0.19f, s * 0.02f));
  Ink(img, bars);
  return img;
}

constexpr int kBarWidth = 512, kBarHeight = 64;

// A rounded bar with a vertical gradient and a thin rim, nothing on it.
Image PlainBar(Color top, Color bottom, Color rim, float rimWidth = 1.5f) {
  const int w = kBarWidth, h = kBarHeight;
  Image img(w, h);
  // The 3-pixel inset keeps the soft edge inside the image. A corner radius equal to the half
  // height (29 of 64 rows) makes the ends half circles.
  Sdf bar = RoundRect(w * 0.5f, h * 0.5f, w * 0.5f - 3, h * 0.5f - 3, h * 0.5f - 3);
  Fill(img, bar, [&](float, float y) { return Mix(top, bottom, y / h); });
  // Painted after the gradient so that the rim lies on top of it, one pixel further in than the
  // bar's edge.
  Fill(img,
       Outline(RoundRect(w * 0.5f, h * 0.5f, w * 0.5f - 4, h * 0.5f - 4, h * 0.5f - 4), rimWidth),
       rim);
  return img;
}

Image Bar(bool chevrons, Color top, Color bottom, Color rim) {
  const int w = kBarWidth, h = kBarHeight;
  Image img = PlainBar(top, bottom, rim);
  if (chevrons) {
    Color ink{1, 1, 1, 0.9f};
    Fill(img, Triangle({44, h * 0.25f}, {20, h * 0.5f}, {44, h * 0.75f}), ink);
    // Mirrors the left chevron: x of 44 and 20 become 468 and 492 in a bar 512 wide.
    Fill(img, Triangle({w - 44.0f, h * 0.25f}, {w - 20.0f, h * 0.5f}, {w - 44.0f, h * 0.75f}), ink);
  } else {
    Fill(img, Circle(36, h * 0.5f, 20), Color{0.35f, 0.35f, 0.38f, 1});
    Fill(img, Triangle({29, h * 0.5f - 11}, {47, h * 0.5f}, {29, h * 0.5f + 11}), Color::White());
  }
  return img;
}

}  // namespace

// Drawn on a 64-unit grid, scaled to the size asked for.
Image AppIcon(int size) {
  // k is pixels per grid unit: 1 at size 64, 4 at size 256.
  const float s = 64, k = static_cast<float>(size) / s;
  auto scaled = [k](Sdf shape) {
    // The point is taken back to the grid and the distance multiplied by k, so it is measured in
    // pixels again. Without that factor the soft edge would be 4 pixels wide at size 256. The
    // shape is moved into the lambda, which owns it after the call returns.
    return Sdf([shape = std::move(shape), k](float x, float y) { return shape(x / k, y / k) * k; });
  };
  Image img(size, size);
  // The gradient receives pixel coordinates, not grid ones, hence the division by s * k, the full
  // height.
  Fill(img, scaled(RoundRect(s / 2, s / 2, s / 2 - 1, s / 2 - 1, 12)), [&](float, float y) {
    return Mix(Color{0.16f, 0.1f, 0.36f, 1}, Color{0.05f, 0.04f, 0.14f, 1}, y / (s * k));
  });
  Color fur{1.0f, 0.78f, 0.15f, 1};
  // The right ear mirrors the left about x = 32 (13 and 51, 17 and 47, 29 and 35). Later fills
  // cover earlier ones, so the inner ears and the face must follow the fur.
  Sdf ears = Union(Triangle({13, 26}, {17, 7}, {29, 17}), Triangle({51, 26}, {47, 7}, {35, 17}));
  Fill(img, scaled(Union(Circle(32, 36, 19), ears)), fur);
  Fill(img, scaled(Triangle({17, 22}, {18.5f, 12}, {25, 18})), Color{1, 0.55f, 0.65f, 1});
  Fill(img, scaled(Triangle({47, 22}, {45.5f, 12}, {39, 18})), Color{1, 0.55f, 0.65f, 1});
  Color eye{0.1f, 0.08f, 0.15f, 1};
  Fill(img, scaled(RoundRect(24, 34, 3, 5, 3)), eye);
  Fill(img, scaled(RoundRect(40, 34, 3, 5, 3)), eye);
  Fill(img, scaled(Triangle({29, 41}, {35, 41}, {32, 45})), Color{0.95f, 0.4f, 0.5f, 1});
  return img;
}

Image Grass(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so u and v stay strictly between 0 and 1.
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float n = noise::Fbm(u, v, 4, 5, 0.55f, 71);
      Color c = Mix(Color{0.16f, 0.42f, 0.12f, 1}, Color{0.3f, 0.58f, 0.18f, 1}, 0.5f + 0.5f * n);
      img.Set(x, y, c);
    }
  // Short blades in random directions, wrapped so the texture tiles.
  for (uint32_t i = 0; i < 2400; ++i) {
    float bx = noise::Hash01(i, 1) * size, by = noise::Hash01(i, 2) * size;
    // Leans at most 0.6 radians, about 34 degrees, from upright; subtracting the cosine points the
    // blade towards the top row.
    float ang = (noise::Hash01(i, 3) - 0.5f) * 1.2f, len = 4 + 8 * noise::Hash01(i, 4);
    float ex = bx + std::sin(ang) * len, ey = by - std::cos(ang) * len;
    float shade = noise::Hash01(i, 5);
    Color blade = shade < 0.5f ? Color{0.1f, 0.3f, 0.08f, 1} : Color{0.42f, 0.7f, 0.25f, 1};
    // The box may reach outside the image. Its margin of 2 takes in the stroke's thickness and the
    // cast's rounding towards zero.
    int x0 = static_cast<int>(std::min(bx, ex)) - 2, x1 = static_cast<int>(std::max(bx, ex)) + 2;
    int y0 = static_cast<int>(std::min(by, ey)) - 2, y1 = static_cast<int>(std::max(by, ey)) + 2;
    Sdf seg = Segment(bx, by, ex, ey, 0.6f);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Turns the distance into coverage: full half a pixel inside the edge, half on it, none
        // half a pixel outside.
        float cover = std::clamp(0.5f - seg(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
        // The distance uses the unwrapped position and only the write wraps, so a blade crossing a
        // border continues on the opposite side. The second modulo is needed because % keeps the
        // sign: at size 256, x = -5 gives -5, then 251.
        if (cover > 0)
          img.Blend((x % size + size) % size, (y % size + size) % size, blade, cover * 0.6f);
      }
  }
  return img;
}

Image Track(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      float n = noise::Fbm(u, v, 8, 4, 0.5f, 93);
      float grain = noise::Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 94) - 0.5f;
      float g = 0.78f + 0.08f * n + 0.05f * grain;
      Color c{g, g, g * 1.03f, 1};
      // The dash fills the first 60% of v and the rest is the gap, so repeating the texture gives
      // a broken line. At size 128 it is 6 columns wide and 77 rows long.
      bool dash = std::fabs(u - 0.5f) < 0.025f && v < 0.6f;
      bool edge = u < 0.06f || u > 0.94f;
      if (dash) c = {1.0f, 0.85f, 0.3f, 1};
      // Darkens the borders, 8 columns on each side at size 128. They never meet the dash, so the
      // order of these two steps does not matter.
      if (edge) c = Scale(c, 0.75f);
      img.Set(x, y, c);
    }
  return img;
}

// Compares the text of the name, not its address, and paints a new image on every call.
Image GuiPicture(const std::string& name) {
  using namespace textures;
  if (name == kBack) return BackArrow();
  if (name == kLeaderboard) return Leaderboard();
  if (name == kLeftHanded) return Handedness(false);
  if (name == kRightHanded) return Handedness(true);
  if (name == kFurBar)
    return Bar(true, {0.36f, 0.16f, 0.6f, 0.85f}, {0.16f, 0.06f, 0.32f, 0.85f}, {1, 1, 1, 0.6f});
  if (name == kWatchAdBar) return Bar(false, {1, 1, 1, 1}, {0.78f, 0.78f, 0.8f, 1}, {1, 1, 1, 1});
  if (name == kPause) return PauseIcon();
  if (name == kMenuBar)
    return PlainBar({0.30f, 0.14f, 0.52f, 0.9f}, {0.14f, 0.06f, 0.30f, 0.9f}, {1, 1, 1, 0.45f});
  if (name == kMenuBarSelected)
    return PlainBar({0.52f, 0.24f, 0.80f, 0.95f}, {0.28f, 0.10f, 0.50f, 0.95f},
                    {1.0f, 0.86f, 0.2f, 1}, 3.0f);
  if (name == kArrowRight) return ArrowIcon(0);
  if (name == kArrowDown) return ArrowIcon(90);
  if (name == kArrowLeft) return ArrowIcon(180);
  if (name == kArrowUp) return ArrowIcon(270);
  if (name == kCamera) return CameraIcon();
  if (name == kAppIcon) return AppIcon(kAppIconSize);
  return {};
}

}  // namespace purrwagon::content
