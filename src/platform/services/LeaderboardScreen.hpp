// The leaderboard screen: drawn by the platform over the game (strongly dimmed), an opaque panel
// with the title, the top rows with ranks, names and bests, the player's own row highlighted
// (also below the top rows), a close button and a hint. A tap anywhere, Escape or the gamepad's
// back button closes it.
#pragma once

#include <string>
#include <utility>

#include "platform/core/Backends.hpp"
#include "platform/core/Math.hpp"
#include "platform/services/LocalLeaderboard.hpp"

namespace pw {

class LeaderboardScreen final : public Overlay {
 public:
  static constexpr Color kOwnRowColor = Color::Yellow();
  static constexpr Color kStatusColor = Color::Red();

  // Opens the screen on these rows; the player's own row is taken from `table.player`.
  void Show(LeaderboardTable table);
  // New rows for the open screen (the online board arrived), keeping it open as it is.
  void Refresh(LeaderboardTable table) { table_ = std::move(table); }
  // A word under the title ("OFFLINE"); empty for none.
  void SetStatus(std::string status) { status_ = std::move(status); }
  const std::string& Status() const { return status_; }
  void Close() { open_ = false; }
  const LeaderboardTable& Table() const { return table_; }

  bool Open() const override { return open_; }
  void Update(World& world, float realDt) override;
  void Draw(Gui& gui) override;

 private:
  // One row at `y` (a fraction of the panel's height); striped rows get a faint band.
  void DrawRow(Gui& gui, Rect panel, const LeaderboardRow& row, float y, bool own,
               bool striped) const;

  LeaderboardTable table_;
  std::string status_;
  bool open_ = false;
  bool pressed_ = false;  // the pointer went down while the screen was open
};

}  // namespace pw
