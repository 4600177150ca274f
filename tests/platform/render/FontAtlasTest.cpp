// Fonts: fontconfig finds the faces, atlases hold the glyphs, and labels are laid out in their
// rectangles as the GUI asks (alignment, vertical centring, line breaks, word wrap).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/render/FontAtlas.hpp"

namespace pw {
namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetEcho(false);
    if (FontLibrary::FindFontFile("League Spartan:bold").empty() &&
        FontLibrary::FindFontFile("DejaVu Sans:bold").empty())
      GTEST_SKIP() << "no font installed (scripts/install-deps)";
  }
  const FontAtlas& Atlas(int size) {
    const FontAtlas* a = fonts.Atlas("display", size);
    EXPECT_NE(a, nullptr);
    return *a;
  }
  struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  static Box Extent(const std::vector<GlyphQuad>& q) {
    Box b;
    for (const auto& g : q) {
      b.x0 = std::min(b.x0, g.x0), b.y0 = std::min(b.y0, g.y0);
      b.x1 = std::max(b.x1, g.x1), b.y1 = std::max(b.y1, g.y1);
    }
    return b;
  }
  Log log;
  FontLibrary fonts{&log};
};

TEST_F(FontTest, FontconfigFindsTheDisplayFaceOrNothing) {
  std::string file = FontLibrary::FindFontFile("League Spartan:bold");
  if (!file.empty()) {
    EXPECT_NE(file.find("LeagueSpartan-Bold"), std::string::npos) << file;
  }
  EXPECT_EQ(FontLibrary::FindFontFile("No Such Family At All:bold"), "");
}

TEST_F(FontTest, AtlasHoldsInkedGlyphsScaledToThePixelSize) {
  const FontAtlas& small = Atlas(20);
  const FontAtlas& big = Atlas(40);
  EXPECT_EQ(&small, fonts.Atlas("display", 20));  // cached per size
  const Glyph* h20 = small.Find('H');
  const Glyph* h40 = big.Find('H');
  ASSERT_TRUE(h20 && h40);
  EXPECT_NEAR((h40->y1 - h40->y0) / (h20->y1 - h20->y0), 2.0f, 0.15f);
  // The glyph's atlas cell has ink in it.
  int x0 = static_cast<int>(h40->u0 * big.Width()), x1 = static_cast<int>(h40->u1 * big.Width());
  int y0 = static_cast<int>(h40->v0 * big.Height()), y1 = static_cast<int>(h40->v1 * big.Height());
  int inked = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) inked += big.Coverage()[y * big.Width() + x] > 128;
  EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 5);
  // A code point the face lacks falls back to '?'.
  EXPECT_EQ(big.Find(0x10FFFF), big.Find('?'));
  EXPECT_NE(big.Find(0xE9), big.Find('?'));  // é is baked
}

TEST_F(FontTest, LabelsAlignInTheirRectangle) {
  const FontAtlas& a = Atlas(32);
  Rect r{100, 50, 400, 80};
  struct Case {
    TextAlign align;
    float expectLeft, expectRight;  // -1: not checked
  };
  float w = MeasureText(a, "SCORE 12");
  for (auto [align, left, right] :
       {Case{TextAlign::Left, 100, -1}, Case{TextAlign::Right, -1, 500},
        Case{TextAlign::Center, 100 + (400 - w) / 2, 500 - (400 - w) / 2}}) {
    Box b = Extent(LayoutText(a, "SCORE 12", r, align, false));
    if (left >= 0) {
      EXPECT_NEAR(b.x0, left, 4) << TextAlignName(align);
    }
    if (right >= 0) {
      EXPECT_NEAR(b.x1, right, 4) << TextAlignName(align);
    }
    // One line, centred vertically: the ink sits around the rectangle's middle.
    EXPECT_NEAR((b.y0 + b.y1) / 2, r.y + r.height / 2, 32 * 0.2f) << TextAlignName(align);
  }
}

TEST_F(FontTest, NewlinesBreakLinesAndTheBlockStaysCentred) {
  const FontAtlas& a = Atlas(24);
  Rect r{0, 0, 600, 300};
  auto one = LayoutText(a, "TIME", r, TextAlign::Center, false);
  auto two = LayoutText(a, "TIME\nTIME", r, TextAlign::Center, false);
  ASSERT_EQ(two.size(), 2 * one.size());
  float step = two[one.size()].y0 - two[0].y0;
  EXPECT_NEAR(step, a.LineHeight(), 1.0f);
  // Two lines are shifted up by half a line so that the pair is centred.
  EXPECT_NEAR(two[0].y0, one[0].y0 - a.LineHeight() / 2, 1.0f);
  EXPECT_FLOAT_EQ(two[one.size()].x0, two[0].x0);
}

TEST_F(FontTest, WordWrapKeepsLinesInsideTheWidth) {
  const FontAtlas& a = Atlas(20);
  std::string text = "WATCH A SHORT VIDEO TO SUPPORT THE GAME";
  Rect narrow{0, 0, 160, 400};
  auto wrapped = LayoutText(a, text, narrow, TextAlign::Left, true);
  for (const auto& q : wrapped) EXPECT_LE(q.x1, narrow.width + 1);
  auto single = LayoutText(a, text, narrow, TextAlign::Left, false);
  EXPECT_GT(Extent(single).x1, narrow.width);  // without wrap the line overflows
  Box wb = Extent(wrapped), sb = Extent(single);
  EXPECT_GT(wb.y1 - wb.y0, 3 * (sb.y1 - sb.y0));
  EXPECT_EQ(wrapped.size(), single.size());  // same glyphs, spaces dropped at breaks only
}

TEST_F(FontTest, Utf8DecodingAndFallbackFaces) {
  auto cps = DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFF");
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xFFFD}));
  // Unknown style font names use the display face.
  EXPECT_EQ(fonts.Atlas("whatever", 18), fonts.Atlas("display", 18));
  EXPECT_NE(fonts.Atlas("sans", 18), nullptr);
  EXPECT_NE(fonts.Atlas("sans", 18), fonts.Atlas("display", 18));
}

// An atlas made on a worker is the one the caller would have baked, handed over once: asked
// for again, or while still being made, it is neither baked twice nor lost.
TEST_F(FontTest, AtlasesPreparedOnAWorkerAreTheSameAndHandedOverOnce) {
  FontLibrary direct(&log);
  const FontAtlas& baked = *direct.Atlas("display", 150);
  while (!fonts.Prepare("display", 150)) {
  }
  EXPECT_TRUE(fonts.Prepare("display", 150)) << "ready stays ready";
  EXPECT_EQ(fonts.AtlasCount(), 1u);
  const FontAtlas* prepared = fonts.Atlas("display", 150);
  ASSERT_NE(prepared, nullptr);
  EXPECT_EQ(prepared->Width(), baked.Width());
  EXPECT_EQ(prepared->Height(), baked.Height());
  EXPECT_EQ(prepared->Coverage(), baked.Coverage());
  EXPECT_EQ(fonts.Atlas("display", 150), prepared);
  // Asked for before the worker is done: the caller waits for it rather than baking its own.
  fonts.Prepare("sans", 90);
  const FontAtlas* waited = fonts.Atlas("sans", 90);
  ASSERT_NE(waited, nullptr);
  EXPECT_EQ(waited->PixelSize(), 90);
  EXPECT_EQ(fonts.AtlasCount(), 2u);
  EXPECT_TRUE(fonts.Prepare("sans", 90));
  EXPECT_EQ(fonts.Atlas("sans", 90), waited);
}

TEST_F(FontTest, OldAtlasesAreDroppedButNotThoseInUse) {
  std::vector<uint64_t> dropped;
  fonts.OnDrop([&](uint64_t id) { dropped.push_back(id); });
  for (int size = 10; size < 30; ++size) fonts.Atlas("display", size);
  fonts.BeginFrame();  // all 20 were used in the frame that ended: none goes
  EXPECT_EQ(fonts.AtlasCount(), 20u);
  uint64_t keep = fonts.Atlas("display", 10)->Id();
  fonts.BeginFrame();
  EXPECT_EQ(fonts.AtlasCount(), FontLibrary::kMaxAtlases);
  EXPECT_EQ(dropped.size(), 20 - FontLibrary::kMaxAtlases);
  EXPECT_EQ(std::count(dropped.begin(), dropped.end(), keep), 0);
  EXPECT_EQ(fonts.Atlas("display", 10)->Id(), keep);  // still the same atlas
}

}  // namespace
}  // namespace pw
