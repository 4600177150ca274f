// The texture registry and the platform's built-in pictures: every built-in builds lazily and
// the same every time, a game's textures join and replace them, prebuilding follows the order
// of registration, and the overlays' pictures are what the overlays need.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/OverlayLook.hpp"
#include "platform/render/BuiltInTextures.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace pw {
namespace {

TEST(TextureRegistry, EveryBuiltInBuildsLazilyAndDeterministically) {
  TextureRegistry a, b;
  std::vector<std::string> names = a.Names();
  std::vector<std::string> builtIn = textures::BuiltInNames();
  std::sort(builtIn.begin(), builtIn.end());
  EXPECT_EQ(names, builtIn);  // sorted, and nothing of a game's
  EXPECT_FALSE(a.Built(textures::kGlow));
  for (const auto& name : names) {
    const Image* img = a.Find(name);
    ASSERT_NE(img, nullptr) << name;
    EXPECT_FALSE(img->Empty()) << name;
    EXPECT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4) << name;
    EXPECT_EQ(img->Hash(), b.Find(name)->Hash()) << name << " differs between two builds";
  }
  EXPECT_TRUE(a.Built(textures::kGlow));
  EXPECT_EQ(a.Find(textures::kGlow), a.Find(textures::kGlow));  // cached, not rebuilt
  EXPECT_EQ(a.Find("no such texture"), nullptr);
  EXPECT_FALSE(a.Knows("no such texture"));
  EXPECT_TRUE(textures::BuiltIn("no such texture").Empty());
}

TEST(TextureRegistry, RegisteredTexturesJoinAndReplaceBuiltIns) {
  TextureRegistry r;
  int builds = 0;
  r.Register(textures::kGlow, [&] {
    ++builds;
    return Image(2, 2, Color::Red());
  });
  EXPECT_EQ(r.Find(textures::kGlow)->width, 2);
  r.Find(textures::kGlow);
  EXPECT_EQ(builds, 1);
  r.Register("game", [] { return Image(5, 1, Color::Yellow()); });
  EXPECT_TRUE(r.Knows("game"));
  EXPECT_FALSE(r.Built("game"));
  EXPECT_EQ(r.Find("game")->width, 5);
  r.Add("custom", Image(3, 1, Color::Blue()));
  EXPECT_TRUE(r.Built("custom"));
  EXPECT_EQ(r.Find("custom")->At(2, 0), Color::Blue());
}

// One worker builds in the order of registration: the built-ins, then a game's textures as the
// game listed them (a re-registered name keeps its first place).
TEST(TextureRegistry, PrebuildingFollowsTheOrderOfRegistration) {
  TextureRegistry r;
  std::mutex mutex;
  std::vector<std::string> built;
  auto recorded = [&](const std::string& name) {
    return [&, name] {
      std::lock_guard lock(mutex);
      built.push_back(name);
      return Image(1, 1, Color::White());
    };
  };
  for (const auto& name : textures::BuiltInNames()) r.Register(name, recorded(name));
  for (const char* name : {"zebra", "apple", "mango"}) r.Register(name, recorded(name));
  r.Register("zebra", recorded("zebra"));
  r.Prebuild(1);
  const std::vector<std::string> names = r.Names();
  while (!std::all_of(names.begin(), names.end(), [&](const auto& n) { return r.Built(n); }))
    std::this_thread::yield();
  std::vector<std::string> expected = textures::BuiltInNames();
  expected.insert(expected.end(), {"zebra", "apple", "mango"});
  std::lock_guard lock(mutex);
  EXPECT_EQ(built, expected);
}

TEST(TextureRegistry, PrebuildingGivesTheSamePicturesAndFindWaitsForThem) {
  TextureRegistry fresh, prebuilt;
  for (TextureRegistry* r : {&fresh, &prebuilt})
    r->Register("game", [] { return textures::ButtonFace(); });
  prebuilt.Prebuild(3);
  // Asked for while the workers run, each texture is built once and comes out the same.
  for (const auto& name : fresh.Names())
    ASSERT_EQ(prebuilt.Find(name)->Hash(), fresh.Find(name)->Hash()) << name;
  for (const auto& name : fresh.Names()) EXPECT_TRUE(prebuilt.Built(name)) << name;
}

// The mip levels come with the image, prebuilt or not, are handed over once, and are made anew
// (the same) when asked for again, as a second renderer would.
TEST(TextureRegistry, MipLevelsComeWithTheImageAndAreHandedOverOnce) {
  TextureRegistry fresh, prebuilt;
  for (TextureRegistry* r : {&fresh, &prebuilt})
    r->Register("game", [] { return textures::ButtonFace(); });
  prebuilt.Prebuild(2);
  const std::vector<Image> expected = MipChain(*fresh.Find("game"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back().width, 1);
  EXPECT_EQ(expected.back().height, 1);
  EXPECT_EQ(expected.front().Hash(), HalfSize(*fresh.Find("game")).Hash());
  for (TextureRegistry* r : {&fresh, &prebuilt})
    for (int take = 0; take < 2; ++take) {
      const std::vector<Image> mips = r->TakeMips("game");
      ASSERT_EQ(mips.size(), expected.size());
      for (size_t i = 0; i < mips.size(); ++i) EXPECT_EQ(mips[i].Hash(), expected[i].Hash()) << i;
    }
  EXPECT_TRUE(fresh.TakeMips("no such texture").empty());
  fresh.Add("dot", Image(1, 1, Color::Red()));
  EXPECT_TRUE(fresh.TakeMips("dot").empty());  // a single pixel has no level below it
}

TEST(TextureRegistry, DestroyedWhilePrebuilding) {
  TextureRegistry r;
  r.Prebuild(2);  // the destructor stops the workers after their current texture
}

TEST(BuiltInTextures, TheOverlaysPicturesAreWhatTheOverlaysNeed) {
  TextureRegistry r;
  // The close button and the bare disc sit on transparent corners, with light ink on the button.
  for (const char* name : {textures::kClose, textures::kDisc}) {
    const Image& img = *r.Find(name);
    EXPECT_EQ(img.width, textures::kButtonSize) << name;
    EXPECT_EQ(img.At(0, 0).a, 0) << name;
    EXPECT_GT(img.At(img.width / 2, img.height / 2).a, 0.5f) << name;
  }
  const Image &close = *r.Find(textures::kClose), &disc = *r.Find(textures::kDisc);
  EXPECT_GT(Luminance(close.At(close.width / 2, close.height / 2)), 0.8f) << "the cross";
  EXPECT_LT(Luminance(disc.At(disc.width / 2, disc.height / 2)), 0.5f) << "no cross";
  // The dimmer is a uniform translucent black, dark enough that the game's texts beneath an
  // overlay no longer read; the cover hides them entirely.
  const Image& dim = *r.Find(textures::kDim);
  EXPECT_NEAR(dim.At(0, 0).a, 0.88f, 0.01f);
  EXPECT_EQ(dim.At(0, 0).r, 0);
  const Image& cover = *r.Find(textures::kCover);
  for (int y = 0; y < cover.height; ++y)
    for (int x = 0; x < cover.width; ++x) ASSERT_EQ(cover.At(x, y).a, 1.0f) << x << "," << y;
}

TEST(BuiltInTextures, TheOverlayPanelIsOpaqueInsideItsRoundedCornersAndHasItsAspect) {
  TextureRegistry r;
  const Image& panel = *r.Find(textures::kOverlayPanel);
  EXPECT_NEAR(static_cast<float>(panel.width) / panel.height, overlay::kPanelAspect, 0.01f);
  EXPECT_EQ(panel.At(0, 0).a, 0) << "a rounded corner";
  EXPECT_EQ(panel.At(panel.width - 1, panel.height - 1).a, 0);
  // Everything a row of text can cover is opaque.
  for (int y = panel.height / 10; y < panel.height * 9 / 10; y += 3)
    for (int x = panel.width / 20; x < panel.width * 19 / 20; x += 3)
      ASSERT_EQ(panel.At(x, y).a, 1.0f) << x << "," << y;
}

}  // namespace
}  // namespace pw
