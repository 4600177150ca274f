#include "platform/services/LeaderboardScreen.hpp"

#include <algorithm>
#include <utility>

#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/OverlayLook.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

// Layout in fractions of the panel's height (rows) and width (columns).
constexpr float kPanelHeight = 0.92f;
constexpr float kTitleY = 0.03f, kTitleH = 0.1f, kTitleSize = 0.07f;
constexpr float kCloseSide = 0.09f, kCloseMargin = 0.035f;
// The status ("OFFLINE") sits in the corner across from the close button.
constexpr float kStatusX = 0.05f, kStatusW = 0.3f, kStatusSize = 0.04f;
constexpr float kHeadY = 0.135f, kHeadH = 0.05f, kHeadSize = 0.03f;
constexpr float kRowsY = 0.19f, kRowH = 0.056f, kRowSize = 0.039f;
constexpr float kHintY = 0.885f, kHintH = 0.08f, kHintSize = 0.034f;
constexpr float kStripeX = 0.05f, kStripeW = 0.9f;
constexpr float kRankX = 0.07f, kRankW = 0.12f;
constexpr float kNameX = 0.24f, kNameW = 0.46f;
constexpr float kScoreX = 0.7f, kScoreW = 0.2f;
constexpr Color kStripe{1, 1, 1, 0.06f};
constexpr Color kOwnStripe{0.62f, 0.5f, 1, 0.3f};  // a lighter violet under yellow text
constexpr size_t kNameChars = 18;                  // longer names end in "..."

// At most kNameChars characters of a UTF-8 name.
std::string Shortened(const std::string& name) {
  size_t chars = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (++chars > kNameChars) return name.substr(0, i) + "...";
  }
  return name;
}

}  // namespace

void LeaderboardScreen::Show(LeaderboardTable table) {
  table_ = std::move(table);
  open_ = true;
  pressed_ = false;
}

void LeaderboardScreen::Update(World& world, float) {
  Input& in = world.Input();
  if (in.GetKeyDown(Key::Escape)) return Close();
  // Only a tap that began on this screen closes it, not the release of the press that opened it.
  if (in.PointerDown()) pressed_ = true;
  if (in.PointerUp() && pressed_) {
    Close();
    in.ConsumePointer();  // the closing tap must not also press a button of the game beneath
  }
}

void LeaderboardScreen::DrawRow(Gui& gui, Rect panel, const LeaderboardRow& row, float y, bool own,
                                bool striped) const {
  if (own || striped) {
    gui.color = own ? kOwnStripe : kStripe;
    gui.DrawTexture(overlay::Within(panel, kStripeX, y, kStripeW, kRowH), textures::kWhite);
    gui.color = Color::White();
  }
  const Color color = own ? kOwnRowColor : Color::White();
  const float size = kRowSize * panel.height;
  gui.Label(overlay::Within(panel, kRankX, y, kRankW, kRowH), std::to_string(row.rank) + ".",
            overlay::Text(size, TextAlign::Right, color));
  gui.Label(overlay::Within(panel, kNameX, y, kNameW, kRowH), Shortened(row.name),
            overlay::Text(size, TextAlign::Left, color));
  gui.Label(overlay::Within(panel, kScoreX, y, kScoreW, kRowH), FormatScore(row.best),
            overlay::Text(size, TextAlign::Right, color));
}

// Strongly dimmed over the game, every text inside the opaque panel.
void LeaderboardScreen::Draw(Gui& gui) {
  const Color saved = std::exchange(gui.color, Color::White());
  overlay::Backdrop(gui, /*opaque=*/false);
  const Rect panel = overlay::PanelRect(gui, kPanelHeight);
  const float ph = panel.height;
  overlay::Panel(gui, panel);
  gui.Label(overlay::Within(panel, 0, kTitleY, 1, kTitleH), "LEADERBOARD",
            overlay::Text(kTitleSize * ph, TextAlign::Center, overlay::kTitleColor));
  const float closeSide = kCloseSide * ph / panel.width;  // a square
  gui.Button(overlay::Within(panel, 1 - closeSide - kCloseMargin * ph / panel.width, kCloseMargin,
                             closeSide, kCloseSide),
             textures::kClose);  // a tap anywhere closes; this is where players look for it
  const TextStyle head = overlay::Text(kHeadSize * ph, TextAlign::Right, overlay::kHintColor);
  gui.Label(overlay::Within(panel, kRankX, kHeadY, kRankW, kHeadH), "RANK", head);
  gui.Label(overlay::Within(panel, kNameX, kHeadY, kNameW, kHeadH), "PLAYER",
            overlay::Text(kHeadSize * ph, TextAlign::Left, overlay::kHintColor));
  gui.Label(overlay::Within(panel, kScoreX, kHeadY, kScoreW, kHeadH), "BEST", head);

  if (!status_.empty())
    gui.Label(overlay::Within(panel, kStatusX, kCloseMargin, kStatusW, kCloseSide), status_,
              overlay::Text(kStatusSize * ph, TextAlign::Left, kStatusColor));
  float y = kRowsY;
  bool ownShown = false;
  for (size_t i = 0; i < table_.top.size(); ++i) {
    const LeaderboardRow& row = table_.top[i];
    bool own = table_.hasPlayer && row.playerId == table_.player.playerId;
    ownShown |= own;
    DrawRow(gui, panel, row, y, own, i % 2 == 0);
    y += kRowH;
  }
  if (table_.top.empty())
    gui.Label(overlay::Within(panel, 0, y, 1, kRowH), "NO SCORES YET",
              overlay::Text(kRowSize * ph, TextAlign::Center));
  if (table_.hasPlayer && !ownShown) {
    gui.Label(overlay::Within(panel, kNameX, y, kNameW, kRowH), "...",
              overlay::Text(kRowSize * ph, TextAlign::Left));
    DrawRow(gui, panel, table_.player, y + kRowH, true, false);
  }
  gui.Label(overlay::Within(panel, 0, kHintY, 1, kHintH), "TAP TO CLOSE",
            overlay::Text(kHintSize * ph, TextAlign::Center, overlay::kHintColor));
  gui.color = saved;
}

}  // namespace pw
