// Procedural textures: every name builds, builds are deterministic, the furs differ and show
// their patterns, and tileable textures meet themselves at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/OverlayLook.hpp"
#include "platform/render/ProceduralTextures.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace pw {
namespace {

float Lum(const Image& img, int x, int y) {
  return Luminance(img.At(x, y));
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
    for (int i = 0; i < textures::kFurCount; ++i) furs.push_back(textures::Fur(i));
  }
  static const Image& ByName(const std::string& name) {
    for (int i = 0; i < textures::kFurCount; ++i)
      if (name == textures::FurName(i)) return furs[static_cast<size_t>(i)];
    throw std::runtime_error("no fur " + name);
  }
  static inline std::vector<Image> furs;
};

TEST_F(FurTest, ElevenNamedFursInOrder) {
  const char* expected[] = {"BROWNY",     "BLACKY",   "SNOWY", "CHESTNUT", "ORANGE", "GREEN TROLL",
                            "PINK TROLL", "ORIGINAL", "ZEBRA", "TIGER",    "LEOPARD"};
  ASSERT_EQ(textures::kFurCount, 11);
  for (int i = 0; i < 11; ++i) EXPECT_STREQ(textures::FurName(i), expected[i]);
  EXPECT_STREQ(textures::FurName(11), "");
  EXPECT_STREQ(textures::FurName(-1), "");
}

TEST_F(FurTest, EveryFurLooksDifferentFromEveryOther) {
  for (size_t a = 0; a < furs.size(); ++a) {
    EXPECT_EQ(furs[a].width, 256);
    for (size_t b = a + 1; b < furs.size(); ++b) {
      Color ca = MeanColor(furs[a]), cb = MeanColor(furs[b]);
      float d = std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b);
      EXPECT_GT(d, 0.08f) << textures::FurName(static_cast<int>(a)) << " vs "
                          << textures::FurName(static_cast<int>(b));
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
  for (int i = 0; i < textures::kFurCount; ++i) {
    const Image& f = furs[static_cast<size_t>(i)];
    // The wrap-around step (last column to first) is like an ordinary neighbour step, and much
    // smaller than the step between unrelated columns.
    float seam = ColumnStep(f, f.width - 1, 0), typical = 0;
    for (int x = 0; x + 1 < f.width; ++x) typical += ColumnStep(f, x, x + 1) / (f.width - 1);
    EXPECT_LT(seam, typical * 2 + 0.01f) << textures::FurName(i);
  }
}

TEST(TextureRegistry, EveryBuiltInBuildsLazilyAndDeterministically) {
  TextureRegistry a, b;
  std::vector<std::string> names = a.Names();
  for (const char* required :
       {"BROWNY",     "LEOPARD",          "grass",      "arrow",       "leaderboard",
        "lefthanded", "righthanded",      "furbar",     "watchadbar",  "ui_dim",
        "ui_cover",   "ui_panel",         "ui_close",   "ui_disc",     "pause",
        "menubar",    "menubar_selected", "arrow_left", "arrow_right", "arrow_up",
        "arrow_down", "camera",           "icon"})
    EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
  EXPECT_FALSE(a.Built("grass"));
  for (const auto& name : names) {
    const Image* img = a.Find(name);
    ASSERT_NE(img, nullptr) << name;
    EXPECT_FALSE(img->Empty()) << name;
    EXPECT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4) << name;
    EXPECT_EQ(img->Hash(), b.Find(name)->Hash()) << name << " differs between two builds";
  }
  EXPECT_TRUE(a.Built("grass"));
  EXPECT_EQ(a.Find("grass"), a.Find("grass"));  // cached, not rebuilt
  EXPECT_EQ(a.Find("no such texture"), nullptr);
}

TEST(TextureRegistry, RegisteredTexturesReplaceBuiltIns) {
  TextureRegistry r;
  int builds = 0;
  r.Register("grass", [&] {
    ++builds;
    return Image(2, 2, Color::Red());
  });
  EXPECT_EQ(r.Find("grass")->width, 2);
  r.Find("grass");
  EXPECT_EQ(builds, 1);
  r.Add("custom", Image(3, 1, Color::Blue()));
  EXPECT_EQ(r.Find("custom")->At(2, 0), Color::Blue());
}

TEST(TextureRegistry, PrebuildingGivesTheSamePicturesAndFindWaitsForThem) {
  TextureRegistry fresh, prebuilt;
  prebuilt.Prebuild(3);
  // Asked for while the workers run, each texture is built once and comes out the same.
  for (const auto& name : fresh.Names())
    ASSERT_EQ(prebuilt.Find(name)->Hash(), fresh.Find(name)->Hash()) << name;
  for (const auto& name : fresh.Names()) EXPECT_TRUE(prebuilt.Built(name)) << name;
}

TEST(TextureRegistry, DestroyedWhilePrebuilding) {
  TextureRegistry r;
  r.Prebuild(2);  // the destructor stops the workers after their current texture
}

TEST(GuiTextures, IconsAreDrawnOnTransparentBackgrounds) {
  TextureRegistry r;
  for (const char* name :
       {"arrow", "leaderboard", "lefthanded", "righthanded", "arrow_left", "arrow_right",
        "arrow_up", "arrow_down", "camera", "furbar", "watchadbar", "ui_close", "pause"}) {
    const Image& img = *r.Find(name);
    int clear = 0, solid = 0, bright = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        Color c = img.At(x, y);
        clear += c.a == 0;
        solid += c.a > 0.5f;
        bright += c.a > 0.5f && Luminance(c) > 0.8f;
      }
    EXPECT_GT(clear, 0) << name << " has no transparent corner";
    EXPECT_GT(solid, img.width * img.height / 4) << name;
    EXPECT_GT(bright, 0) << name << " has no light ink";
  }
  // The dimmer is a uniform translucent black, dark enough that the game's texts beneath an
  // overlay no longer read; the cover hides them entirely.
  const Image& dim = *r.Find("ui_dim");
  EXPECT_NEAR(dim.At(0, 0).a, 0.88f, 0.01f);
  EXPECT_EQ(dim.At(0, 0).r, 0);
  const Image& cover = *r.Find("ui_cover");
  for (int y = 0; y < cover.height; ++y)
    for (int x = 0; x < cover.width; ++x) ASSERT_EQ(cover.At(x, y).a, 1.0f) << x << "," << y;
  // The arrows are one picture turned: left is right mirrored.
  const Image &left = *r.Find("arrow_left"), &right = *r.Find("arrow_right");
  float diff = 0;
  for (int y = 0; y < left.height; ++y)
    for (int x = 0; x < left.width; ++x)
      diff += std::fabs(Lum(left, x, y) - Lum(right, left.width - 1 - x, y));
  EXPECT_LT(diff / (left.width * left.height), 0.02f);
  EXPECT_NE(left.Hash(), right.Hash());
}

TEST(GuiTextures, TheOverlayPanelIsOpaqueInsideItsRoundedCornersAndHasItsAspect) {
  TextureRegistry r;
  const Image& panel = *r.Find("ui_panel");
  EXPECT_NEAR(static_cast<float>(panel.width) / panel.height, overlay::kPanelAspect, 0.01f);
  EXPECT_EQ(panel.At(0, 0).a, 0) << "a rounded corner";
  EXPECT_EQ(panel.At(panel.width - 1, panel.height - 1).a, 0);
  // Everything a row of text can cover is opaque.
  for (int y = panel.height / 10; y < panel.height * 9 / 10; y += 3)
    for (int x = panel.width / 20; x < panel.width * 19 / 20; x += 3)
      ASSERT_EQ(panel.At(x, y).a, 1.0f) << x << "," << y;
}

// The browser's home-screen icons are the window icon drawn larger, not a blurred enlargement.
TEST(GuiTextures, TheAppIconIsTheSamePictureAtEverySize) {
  TextureRegistry r;
  const Image& small = *r.Find("icon");
  EXPECT_EQ(textures::AppIcon(64).Hash(), small.Hash());
  for (int size : {192, 512}) {
    const Image big = textures::AppIcon(size);
    ASSERT_EQ(big.width, size);
    ASSERT_EQ(big.height, size);
    float diff = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int bx = (x * size + size / 2) / 64, by = (y * size + size / 2) / 64;
        diff += std::fabs(Lum(small, x, y) - Lum(big, bx, by));
      }
    EXPECT_LT(diff / (64 * 64), 0.05f) << size;
    EXPECT_EQ(big.At(0, 0).a, 0) << "rounded corners at " << size;
    // Edges stay sharp: the anti-aliased rim is about a pixel wide at any size.
    int soft = 0;
    for (int x = 0; x < size; ++x) {
      const float a = big.At(x, size / 2).a;
      soft += a > 0.05f && a < 0.95f;
    }
    EXPECT_LE(soft, 6) << size;
  }
}

}  // namespace
}  // namespace pw
