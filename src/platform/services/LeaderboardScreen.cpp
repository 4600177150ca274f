#include "platform/services/LeaderboardScreen.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/World.hpp"
#include "platform/gui/Gui.hpp"

namespace pw {

namespace {

// Layout in fractions of the screen height (rows) and width (columns).
constexpr float kTitleTop = 0.04f, kTitleHeight = 0.10f;
constexpr float kStatusTop = 0.125f, kStatusHeight = 0.04f;
constexpr float kRowsTop = 0.16f, kRowHeight = 0.056f;
constexpr float kHintTop = 0.90f, kHintHeight = 0.06f;
constexpr float kRankX = 0.18f, kRankW = 0.10f;
constexpr float kNameX = 0.31f, kNameW = 0.37f;
constexpr float kScoreX = 0.68f, kScoreW = 0.14f;

TextStyle Style(float size, TextAlign align, Color color = Color::White()) {
  TextStyle s;
  s.fontSize = std::max(1, static_cast<int>(size));
  s.align = align;
  s.textColor = color;
  return s;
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

void LeaderboardScreen::DrawRow(Gui& gui, const LeaderboardRow& row, float y, float rowHeight,
                                bool own) const {
  const float w = static_cast<float>(gui.ScreenWidth());
  const Color color = own ? kOwnRowColor : Color::White();
  const float size = rowHeight * 0.7f;
  gui.Label({kRankX * w, y, kRankW * w, rowHeight}, std::to_string(row.rank) + ".",
            Style(size, TextAlign::Right, color));
  gui.Label({kNameX * w, y, kNameW * w, rowHeight}, row.name, Style(size, TextAlign::Left, color));
  gui.Label({kScoreX * w, y, kScoreW * w, rowHeight}, FormatScore(row.best),
            Style(size, TextAlign::Right, color));
}

void LeaderboardScreen::Draw(Gui& gui) {
  const float w = static_cast<float>(gui.ScreenWidth());
  const float h = static_cast<float>(gui.ScreenHeight());
  const Color saved = std::exchange(gui.color, Color::White());
  gui.DrawTexture({0, 0, w, h}, "ui_dim");
  gui.Label({0, kTitleTop * h, w, kTitleHeight * h}, "LEADERBOARD",
            Style(kTitleHeight * h * 0.7f, TextAlign::Center));

  if (!status_.empty())
    gui.Label({0, kStatusTop * h, w, kStatusHeight * h}, status_,
              Style(kStatusHeight * h * 0.8f, TextAlign::Center, kStatusColor));
  const float rowHeight = kRowHeight * h;
  float y = kRowsTop * h;
  bool ownShown = false;
  for (const LeaderboardRow& row : table_.top) {
    bool own = table_.hasPlayer && row.playerId == table_.player.playerId;
    ownShown |= own;
    DrawRow(gui, row, y, rowHeight, own);
    y += rowHeight;
  }
  if (table_.top.empty())
    gui.Label({0, y, w, rowHeight}, "NO SCORES YET", Style(rowHeight * 0.7f, TextAlign::Center));
  if (table_.hasPlayer && !ownShown) {
    gui.Label({kNameX * w, y, kNameW * w, rowHeight}, "...",
              Style(rowHeight * 0.7f, TextAlign::Left));
    DrawRow(gui, table_.player, y + rowHeight, rowHeight, true);
  }
  gui.Label({0, kHintTop * h, w, kHintHeight * h}, "TAP TO CLOSE",
            Style(kHintHeight * h * 0.6f, TextAlign::Center));
  gui.color = saved;
}

}  // namespace pw
