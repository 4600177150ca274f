// The game's pictures as the platform gets them: every name the game asks for is registered and
// builds, the same every time; icons sit on transparent backgrounds; the arrows are one picture
// turned; the application icon is the same picture at every size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/Furs.hpp"
#include "content/GameTextures.hpp"
#include "content/TextureNames.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace purrwagon {
namespace {

using pw::Image;

float Lum(const Image& img, int x, int y) {
  return pw::Luminance(img.At(x, y));
}

std::vector<std::string> GameTextureNames() {
  using namespace textures;
  std::vector<std::string> names = {
      kGrass,      kTrack,      kBack,      kLeaderboard, kLeftHanded,      kRightHanded,
      kFurBar,     kWatchAdBar, kPause,     kMenuBar,     kMenuBarSelected, kArrowLeft,
      kArrowRight, kArrowUp,    kArrowDown, kCamera,      kAppIcon};
  for (int i = 0; i < content::kFurCount; ++i) names.emplace_back(content::FurName(i));
  return names;
}

class GameTexturesTest : public ::testing::Test {
 protected:
  GameTexturesTest() { content::RegisterTextures(registry); }
  pw::TextureRegistry registry;
};

TEST_F(GameTexturesTest, EveryNameIsRegisteredAndBuildsTheSameEveryTime) {
  pw::TextureRegistry other;
  content::RegisterTextures(other);
  for (const std::string& name : GameTextureNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(registry.Knows(name));
    EXPECT_FALSE(registry.Built(name));  // built on first use
    const Image* img = registry.Find(name);
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->Empty());
    EXPECT_EQ(img->Hash(), other.Find(name)->Hash());
  }
  // Nothing else is added beside the platform's own pictures.
  EXPECT_EQ(registry.Names().size(),
            pw::TextureRegistry().Names().size() + GameTextureNames().size());
  EXPECT_TRUE(content::GuiPicture("no such picture").Empty());
}

TEST_F(GameTexturesTest, IconsAreDrawnOnTransparentBackgrounds) {
  using namespace textures;
  for (const char* name : {kBack, kLeaderboard, kLeftHanded, kRightHanded, kArrowLeft, kArrowRight,
                           kArrowUp, kArrowDown, kCamera, kFurBar, kWatchAdBar, kPause}) {
    const Image& img = *registry.Find(name);
    int clear = 0, solid = 0, bright = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        pw::Color c = img.At(x, y);
        clear += c.a == 0;
        solid += c.a > 0.5f;
        bright += c.a > 0.5f && pw::Luminance(c) > 0.8f;
      }
    EXPECT_GT(clear, 0) << name << " has no transparent corner";
    EXPECT_GT(solid, img.width * img.height / 4) << name;
    EXPECT_GT(bright, 0) << name << " has no light ink";
  }
  // The arrows are one picture turned: left is right mirrored.
  const Image &left = *registry.Find(kArrowLeft), &right = *registry.Find(kArrowRight);
  float diff = 0;
  for (int y = 0; y < left.height; ++y)
    for (int x = 0; x < left.width; ++x)
      diff += std::fabs(Lum(left, x, y) - Lum(right, left.width - 1 - x, y));
  EXPECT_LT(diff / (left.width * left.height), 0.02f);
  EXPECT_NE(left.Hash(), right.Hash());
}

// The browser's home-screen icons are the window icon drawn larger, not a blurred enlargement.
TEST_F(GameTexturesTest, TheAppIconIsTheSamePictureAtEverySize) {
  const Image& small = *registry.Find(pw::textures::kAppIcon);
  EXPECT_EQ(content::AppIcon(textures::kAppIconSize).Hash(), small.Hash());
  for (int size : {192, 512}) {
    const Image big = content::AppIcon(size);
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
}  // namespace purrwagon
