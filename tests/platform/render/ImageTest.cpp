// Images: the mip levels HalfSize makes for every texture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/Image.hpp"

namespace pw {
namespace {

using Rgba = std::array<uint8_t, 4>;

Image Row(const std::vector<Rgba>& pixels) {
  Image img(static_cast<int>(pixels.size()), 1);
  for (size_t x = 0; x < pixels.size(); ++x)
    std::copy(pixels[x].begin(), pixels[x].end(), img.Pixel(static_cast<int>(x), 0));
  return img;
}

Rgba PixelOf(const Image& img, int x, int y) {
  const uint8_t* p = img.Pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Two pixels of a row make one. The mean is taken in linear light (black and white make the
// sRGB grey 188, not 128) and weighted by alpha: a transparent pixel lends the mean its
// transparency but not its colour, so an icon's edges do not darken as it shrinks.
TEST(HalfSizeTest, MeansAreInLinearLightAndWeightedByAlpha) {
  struct Case {
    Rgba left, right, mean;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 255, 128}},
      {{255, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 128}},
      {{0, 0, 0, 255}, {255, 255, 255, 255}, {188, 188, 188, 255}},
      {{200, 100, 50, 77}, {200, 100, 50, 77}, {200, 100, 50, 77}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Image half = HalfSize(Row({c.left, c.right}));
    ASSERT_EQ(half.width, 1);
    const Rgba got = PixelOf(half, 0, 0);
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_NEAR(got[ch], c.mean[ch], 1)
          << "channel " << ch << " of the mean of pixels (" << int(c.left[0]) << ","
          << int(c.left[3]) << ") and (" << int(c.right[0]) << "," << int(c.right[3]) << ")";
  }
}

// The chain halves each side down to one pixel; a side of one stays one, and an odd side's
// last column still counts.
TEST(HalfSizeTest, SidesHalveDownToOnePixel) {
  Image img(5, 2, Color::Black());
  std::fill_n(img.Pixel(4, 0), 3, 255);
  std::fill_n(img.Pixel(4, 1), 3, 255);
  Image half = HalfSize(img);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(PixelOf(half, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_GT(PixelOf(half, 1, 0)[0], 100) << "the fifth column is part of the second pixel";
  Image one = HalfSize(half);
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(one.height, 1);
  EXPECT_EQ(HalfSize(one).width, 1);
  EXPECT_EQ(HalfSize(Image(1, 8)).height, 4);
  EXPECT_TRUE(HalfSize(Image{}).Empty());
}

}  // namespace
}  // namespace pw
