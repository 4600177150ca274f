// The HUD as the draw list holds it: grid rows, font sizes, outlines, colours and texts.
#include <cmath>

#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/HudCommon.hpp"
#include "hud/OutlineGUI.hpp"
#include "hud/OutlineGUI2.hpp"
#include "hud/VersionNumberScript.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

using pw::Color;
using pw::Rect;

// The fill (fifth) draw of an outlined label and the outline offset seen in the first four.
struct Outlined {
  pw::DrawCmd fill;
  // Distance in pixels from the fill to each shifted copy; it stays 0 when the label was not
  // found.
  float thickness = 0;
  Color outline;
};

// Starts a game and takes outlined labels apart, so a test can compare place, size and both
// colours with plain numbers.
class HudTest : public testing::GameFixture {
 protected:
  void Play(bool showInfo = false) {
    GUI_Info::ShowInfo = showInfo;
    Load(kPlay);
    // The start hooks run in the first frame. After the second the clock still stands at 60, with
    // the count just begun or the overlay up.
    Frames(2);
  }
  // The outlined label with this text: its five draws must be left, right, above, below, fill.
  Outlined Find(const std::string& text) {
    auto draws = Labels(text);
    EXPECT_EQ(draws.size(), 5u) << text;
    // A default result lets the test go on and report its other checks without reading past the
    // list.
    if (draws.size() != 5) return {};
    const Rect r = draws[4].rect;
    // The first copy is shifted left, so this is positive; the checks below hold the other three
    // copies to the same distance.
    const float t = r.x - draws[0].rect.x;
    EXPECT_NEAR(draws[1].rect.x, r.x + t, 1e-4);
    EXPECT_NEAR(draws[2].rect.y, r.y - t, 1e-4);
    EXPECT_NEAR(draws[3].rect.y, r.y + t, 1e-4);
    EXPECT_EQ(draws[2].rect.x, r.x);
    EXPECT_EQ(draws[0].rect.y, r.y);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draws[i].color, draws[0].color);
    return {draws[4], t, draws[0].color};
  }
};

TEST(HudGridTest, RowsFollowTheScreenHeight) {
  HudCommon hud;
  hud.ComputeGrid(1920, 1080);
  // The row height is a whole number, 1080 div 7 = 154, and row i starts at i * 154. The last one
  // ends at 1078, two pixels short.
  const float ys[] = {0, 154, 308, 462, 616, 770, 924};
  const Rect* rows[] = {&hud.GuiPosition1, &hud.GuiPosition2, &hud.GuiPosition3, &hud.GuiPosition4,
                        &hud.GuiPosition5, &hud.GuiPosition6, &hud.GuiPosition7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(*rows[i], (Rect{0, ys[i], 1920, 154})) << i;
  // A fiftieth of the height, not a multiple of the row height.
  EXPECT_FLOAT_EQ(hud.GuiPosition1_2.y, 21.6f);
  hud.ComputeGrid(800, 1000);  // 1000 div 7 = 142: the rows end six pixels short
  EXPECT_EQ(hud.GuiPosition7, (Rect{0, 852, 800, 142}));
  // The sizes drop the fraction: 1000 / 15 = 66.7 becomes 66 and 1000 / 7.5 = 133.3 becomes 133.
  EXPECT_EQ(HudText::BaseSize(1000), 66);
  EXPECT_EQ(HudText::LargeSize(1000), 133);
  // A 25th of the font size: 72 / 25 = 2.88, and 144 / 25 = 5.76 for the large text.
  EXPECT_FLOAT_EQ(HudText::BaseThickness(1080), 2.88f);
  EXPECT_FLOAT_EQ(HudText::LargeThickness(1080), 5.76f);
}

TEST_F(HudTest, CountingShowsTimeScoreAndLivesInTheirRows) {
  Play();
  auto time = Find("TIME\n");
  EXPECT_EQ(time.fill.rect, (Rect{0, 21.6f, 1920, 154}));
  EXPECT_EQ(time.fill.size, 72);
  EXPECT_NEAR(time.thickness, 2.88f, 1e-4);
  EXPECT_EQ(time.outline, Color::Red());
  EXPECT_EQ(time.fill.color, Color::Yellow());
  auto number = Find("60");
  // The number starts at a tenth of the screen height, which overlaps the row of its heading.
  EXPECT_EQ(number.fill.rect, (Rect{0, 108, 1920, 154}));
  EXPECT_EQ(number.fill.size, 144);
  EXPECT_NEAR(number.thickness, 5.76f, 1e-4);
  // The spaces belong to the text being looked up, here and in the lives label.
  auto score = Find("SCORE   \n0   ");
  EXPECT_EQ(score.fill.align, pw::TextAlign::Right);
  EXPECT_EQ(score.fill.size, 72);
  auto lives = Find("     LIVES\n     7");
  EXPECT_EQ(lives.fill.align, pw::TextAlign::Left);
  EXPECT_EQ(lives.outline, Color::Black());
  EXPECT_EQ(lives.fill.color, Color::White());
  EXPECT_FLOAT_EQ(lives.fill.rect.y, 21.6f);
}

TEST_F(HudTest, TheTimeIsRoundedHalfToEven) {
  Play();
  // Halves go to the even neighbour, so 1.5 and 2.5 both show 2, and 58.5 shows 58 while 59.5
  // shows 60. Plain rounding up would give 3 for 2.5.
  const std::pair<float, const char*> cases[] = {{0.4f, "0"},   {1.5f, "2"},   {2.5f, "2"},
                                                 {58.5f, "58"}, {59.5f, "60"}, {0.6f, "1"}};
  for (auto [t, text] : cases) {
    GUI_Countdown::timeLeft = t + 1.0f / 60.0f;  // the frame hook takes one frame off first
    Frame();
    EXPECT_EQ(Labels(text).size(), 5u) << t;
  }
}

TEST_F(HudTest, TheGameOverScreenShowsScoreAndBestInTheCentreAndNoTime) {
  // Higher than the 125 scored below, so the end of the game leaves it in place and the two
  // numbers can be told apart.
  World().Prefs().SetInt("BestScore", 130);
  Play();
  GUI_Score::Score = 125;
  GUI_Countdown::timeLeft = 0.0f;
  FramesUntil([] { return GUI_Countdown::ShowGameOverGUI; });
  Frame();
  auto score = Find("125");
  EXPECT_EQ(score.fill.align, pw::TextAlign::Center);
  EXPECT_FLOAT_EQ(score.fill.rect.y, 21.6f);
  EXPECT_EQ(score.fill.size, 72);
  EXPECT_NEAR(score.thickness, 5.76f, 1e-4);  // base size, large outline
  auto best = Find("BEST 130");
  EXPECT_EQ(best.fill.rect.y, 154.0f);
  EXPECT_TRUE(Labels("TIME\n").empty());
  // During play the score is the right-aligned label, so no right-aligned draw may be left once it
  // has moved to the centre.
  for (const auto& c : World().LastGui().DrawList())
    EXPECT_NE(c.align, pw::TextAlign::Right) << c.text;
  // The result is not needed: Find itself fails the test if the lives are no longer drawn.
  Find("     LIVES\n     7");
}

TEST_F(HudTest, TheOverlayShowsTheRulesForFiveSecondsOnly) {
  Play(true);
  auto catchText = Find("HURRY UP!\nCATCH YELLOW BALLS!");
  EXPECT_EQ(catchText.fill.rect, (Rect{0, 308, 1920, 154}));
  EXPECT_EQ(catchText.fill.color, Color::Yellow());
  EXPECT_EQ(catchText.outline, Color::Red());
  // Both texts use the third row's rectangle; the three line breaks push this one below the two
  // lines of the other. Its colours are the same pair swapped.
  auto avoid = Find("\n\n\nAVOID RED BALLS!");
  EXPECT_EQ(avoid.fill.color, Color::Red());
  EXPECT_EQ(avoid.outline, Color::Yellow());
  EXPECT_EQ(avoid.fill.size, 72);
  EXPECT_NEAR(avoid.thickness, 2.88f, 1e-4);
  // With the two frames of Play this makes 302, just past the frame in which the overlay ends.
  Frames(300);
  EXPECT_TRUE(Labels("\n\n\nAVOID RED BALLS!").empty());
  EXPECT_FALSE(GUI_Info::ShowInfo);
}

TEST_F(HudTest, TheLayoutFollowsAResizeAtTheNextPass) {
  Play();
  World().SetScreenSize(1280, 720);
  // One frame takes 1/60 second off, and 59.98 still rounds to the 60 looked up below.
  Frame();
  auto number = Find("60");
  // All values follow the new height: 720 div 7 = 102, 720 / 10 = 72 and 720 / 7.5 = 96.
  EXPECT_EQ(number.fill.rect, (Rect{0, 72, 1280, 102}));
  EXPECT_EQ(number.fill.size, 96);
}

struct LabelCase {
  const char* templ;
  const char* text;
  Color outline, fill;
  // Speed in pixels per second on the 1920 by 1080 screen; a negative dy moves the label up.
  float dxPerSecond, dyPerSecond;
};

class FloatingLabelTest : public HudTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(FloatingLabelTest, FliesForOneSecondFromTheThirdRowThenVanishes) {
  const LabelCase c = GetParam();
  Play();
  World().Instantiate(c.templ);
  Frame();  // its start hook runs in the next frame, before its first frame hook and GUI pass
  auto first = Find(c.text);
  // The start is the third row plus half a row, 308 + 77 = 385, and the first frame has already
  // moved the label. At -360 a second that is 6 pixels, so "+3s" is first seen at 379.
  EXPECT_FLOAT_EQ(first.fill.rect.y, 385.0f + c.dyPerSecond / 60.0f);
  EXPECT_FLOAT_EQ(first.fill.rect.x, c.dxPerSecond / 60.0f);
  EXPECT_EQ(first.fill.rect.width, 1920.0f);
  EXPECT_EQ(first.fill.rect.height, 154.0f);
  EXPECT_EQ(first.fill.size, 144);
  EXPECT_NEAR(first.thickness, 5.76f, 1e-4);
  EXPECT_EQ(first.outline, c.outline);
  EXPECT_EQ(first.fill.color, c.fill);
  Frames(30);
  auto half = Find(c.text);
  // The first frame and the 30 after it make 31 steps: at 720 a second, 720 * 31 / 60 = 372.
  EXPECT_NEAR(half.fill.rect.x, c.dxPerSecond * 31 / 60.0f, 0.05f);
  EXPECT_NEAR(half.fill.rect.y, 385.0f + c.dyPerSecond * 31 / 60.0f, 0.05f);
  int frames = FramesUntil([&] { return Labels(c.text).empty(); }, 100);
  // The label has been drawn 31 times by now. It is drawn in 29 more frames and is gone in the
  // 30th, which makes 60 in all.
  EXPECT_EQ(frames, 30);  // drawn for exactly one second
  Frame();
  EXPECT_EQ(World().Events().Count("destroy"), 0);  // destroyed the frame before
}

INSTANTIATE_TEST_SUITE_P(
    Labels, FloatingLabelTest,
    ::testing::Values(
        LabelCase{"GUI_IncreaseScore", "+1", Color::Red(), Color::Yellow(), 720, 0},
        LabelCase{"GUI_IncreaseScoreSpecial", "+10", Color::Red(), Color::Yellow(), 720, 0},
        LabelCase{"GUI_IncreaseTime", "+3s", Color::Red(), Color::Yellow(), 360, -360},
        LabelCase{"GUI_IncreaseTimeSpecial", "+6s", Color::Red(), Color::Yellow(), 360, -360},
        LabelCase{"GUI_DecreaseTime", "-3s", Color::Yellow(), Color::Red(), -360, -360}),
    [](const auto& info) { return std::string(info.param.templ); });

TEST(OutlineTest, TheStyleKeepsTheFillOrGetsItsColourBack) {
  pw::Gui gui;
  // The outline functions need only a GUI with a pass begun, so no world or scene is built here.
  gui.BeginPass(100, 100, {}, false, false, {});
  pw::TextStyle style;
  style.textColor = Color::Blue();
  OutlineGUI::DrawOutline(gui, {10, 10, 50, 20}, "a", style, Color::Black());
  EXPECT_EQ(style.textColor, Color::Blue());
  // Without a thickness argument the copies are shifted by one pixel: 10 - 1 = 9.
  EXPECT_EQ(gui.DrawList()[0].rect.x, 9.0f);
  EXPECT_EQ(gui.DrawList()[4].color, Color::Blue());
  // This variant takes the fill colour and the thickness as arguments and leaves the fill in the
  // style, so the caller's blue is replaced.
  OutlineGUI2::DrawOutline(gui, {10, 10, 50, 20}, "b", style, Color::Black(), Color::Magenta(), 0);
  EXPECT_EQ(style.textColor, Color::Magenta());
  // Draws 5 to 9 are the second label. With thickness 0 no copy is shifted, and only the order and
  // the colours tell outline from fill.
  for (size_t i = 5; i < 10; ++i) EXPECT_EQ(gui.DrawList()[i].rect, (Rect{10, 10, 50, 20}));
  EXPECT_EQ(gui.DrawList()[9].color, Color::Magenta());
  EXPECT_EQ(gui.DrawList()[8].color, Color::Black());
}

TEST_F(HudTest, VersionTextJoinsVersionAndBuild) {
  auto& o = World().CreateObject("v");
  auto& a = o.Add<VersionNumberScript>();
  a.VersionNumber = "1.2";
  a.BuildNumber = "7";
  auto& b = World().CreateObject("w").Add<VersionNumberScript>();
  // The joined text is read only after a frame has run, once the fields have been set.
  Frame();
  EXPECT_EQ(a.CurrentVersionNumber, "V1.2 (7)");
  EXPECT_EQ(b.CurrentVersionNumber, "V ()");
}

TEST_F(HudTest, TheTestOverlayNamesTheRowsUnderTheScreensOwnText) {
  Play();
  for (auto* c : World().FindAll<GUI_Countdown>()) c->ShowTestGUI = true;
  Frame();
  const auto& list = World().LastGui().DrawList();
  // Guards the indexing below, up to entry 6.
  ASSERT_GE(list.size(), 7u);
  // The row names take the first seven entries, one draw each without an outline. Later entries
  // are drawn over earlier ones, so the game's own text stays on top.
  EXPECT_EQ(list[0].text, "GuiPosition1");
  EXPECT_EQ(list[6].text, "GuiPosition7");
  EXPECT_EQ(list[6].rect.y, 924.0f);
}

}  // namespace
}  // namespace purrwagon
