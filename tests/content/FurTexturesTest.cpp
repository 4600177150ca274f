// The furs' textures: eleven named furs, each its own look, stripes and spots where they
// belong, and every fur tiling without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Furs.hpp"

namespace purrwagon {
namespace {

using pw::Color;
using pw::Image;

float Lum(const Image& img, int x, int y) {
  return pw::Luminance(img.At(x, y));
}

Color MeanColor(const Image& img) {
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.At(x, y);
      r += c.r, g += c.g, b += c.b;
    }
  double n = static_cast<double>(img.width) * img.height;
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

// Correlation of luminance with itself `lag` pixels further along x (wrapping).
float AutocorrelationX(const Image& img, int lag) {
  double mean = 0, var = 0, cov = 0;
  int n = img.width * img.height;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) mean += Lum(img, x, y);
  mean /= n;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      double a = Lum(img, x, y) - mean, b = Lum(img, (x + lag) % img.width, y) - mean;
      var += a * a;
      cov += a * b;
    }
  return static_cast<float>(cov / var);
}

// Connected regions (4-neighbour) of pixels darker than `threshold`: count and largest size.
std::pair<int, int> DarkRegions(const Image& img, float threshold) {
  std::vector<int> seen(static_cast<size_t>(img.width) * img.height, 0);
  int count = 0, largest = 0;
  for (int sy = 0; sy < img.height; ++sy)
    for (int sx = 0; sx < img.width; ++sx) {
      if (seen[sy * img.width + sx] || Lum(img, sx, sy) >= threshold) continue;
      int size = 0;
      std::vector<std::pair<int, int>> stack{{sx, sy}};
      seen[sy * img.width + sx] = 1;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        ++size;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          int nx = x + dx[k], ny = y + dy[k];
          if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
          if (seen[ny * img.width + nx] || Lum(img, nx, ny) >= threshold) continue;
          seen[ny * img.width + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
      ++count;
      largest = std::max(largest, size);
    }
  return {count, largest};
}

// Mean absolute luminance step between two columns.
float ColumnStep(const Image& img, int a, int b) {
  double s = 0;
  for (int y = 0; y < img.height; ++y) s += std::fabs(Lum(img, a, y) - Lum(img, b, y));
  return static_cast<float>(s / img.height);
}

class FurTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int i = 0; i < content::kFurCount; ++i) furs.push_back(content::FurTexture(i));
  }
  static const Image& ByName(const std::string& name) {
    for (int i = 0; i < content::kFurCount; ++i)
      if (name == content::FurName(i)) return furs[static_cast<size_t>(i)];
    throw std::runtime_error("no fur " + name);
  }
  static inline std::vector<Image> furs;
};

TEST_F(FurTest, ElevenNamedFursInOrder) {
  const char* expected[] = {"BROWNY",     "BLACKY",   "SNOWY", "CHESTNUT", "ORANGE", "GREEN TROLL",
                            "PINK TROLL", "ORIGINAL", "ZEBRA", "TIGER",    "LEOPARD"};
  ASSERT_EQ(content::kFurCount, 11);
  for (int i = 0; i < 11; ++i) EXPECT_STREQ(content::FurName(i), expected[i]);
  EXPECT_STREQ(content::FurName(11), "");
  EXPECT_STREQ(content::FurName(-1), "");
  // Out of range the texture is the nearest fur's, never garbage.
  EXPECT_EQ(content::FurTexture(-1, 16).Hash(), content::FurTexture(0, 16).Hash());
  EXPECT_EQ(content::FurTexture(11, 16).Hash(), content::FurTexture(10, 16).Hash());
}

TEST_F(FurTest, EveryFurLooksDifferentFromEveryOther) {
  for (size_t a = 0; a < furs.size(); ++a) {
    EXPECT_EQ(furs[a].width, 256);
    for (size_t b = a + 1; b < furs.size(); ++b) {
      Color ca = MeanColor(furs[a]), cb = MeanColor(furs[b]);
      float d = std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b);
      EXPECT_GT(d, 0.08f) << content::FurName(static_cast<int>(a)) << " vs "
                          << content::FurName(static_cast<int>(b));
    }
  }
}

TEST_F(FurTest, StripesAlternateAcrossTheFur) {
  // Half a stripe period apart the luminance is anti-correlated for striped furs only.
  for (auto [name, stripes] : {std::pair{"ZEBRA", 8}, std::pair{"TIGER", 12}})
    EXPECT_LT(AutocorrelationX(ByName(name), 256 / stripes / 2), -0.25f) << name;
  for (const char* name : {"BROWNY", "SNOWY", "GREEN TROLL", "LEOPARD"})
    EXPECT_GT(AutocorrelationX(ByName(name), 16), -0.1f) << name;
}

TEST_F(FurTest, LeopardHasManySmallDarkSpots) {
  auto [spots, largest] = DarkRegions(ByName("LEOPARD"), 0.2f);
  EXPECT_GE(spots, 40);
  EXPECT_LT(largest, 256 * 256 / 40);
  // Zebra's dark stripes are few, long regions.
  auto [stripes, longest] = DarkRegions(ByName("ZEBRA"), 0.2f);
  EXPECT_LT(stripes, 40);
  EXPECT_GT(longest, 256 * 256 / 40);
}

TEST_F(FurTest, FursTileSeamlessly) {
  for (int i = 0; i < content::kFurCount; ++i) {
    const Image& f = furs[static_cast<size_t>(i)];
    // The wrap-around step (last column to first) is like an ordinary neighbour step, and much
    // smaller than the step between unrelated columns.
    float seam = ColumnStep(f, f.width - 1, 0), typical = 0;
    for (int x = 0; x + 1 < f.width; ++x) typical += ColumnStep(f, x, x + 1) / (f.width - 1);
    EXPECT_LT(seam, typical * 2 + 0.01f) << content::FurName(i);
  }
}

}  // namespace
}  // namespace purrwagon
