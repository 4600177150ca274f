// The end of a game: "TIME UP!" during the time-up phase, then the game-over screen. A tap above
// the bottom band plays again; the middle of the band asks for the rewarded video ("ShowRewarded
// Video" to this object) until a video has been watched ("RewardThePlayer"), then plays again;
// Space or Return play again; the corner squares go back to the title or open the leaderboard,
// and so do Escape or Backspace (a gamepad's east button) and L. The call to play again is in the
// words of the player's device.
#pragma once

#include <array>
#include <string>

#include "game/Messages.hpp"
#include "hud/HudCommon.hpp"
#include "platform/core/Component.hpp"

namespace purrwagon {

class GUI_GameOver final : public pw::Component, public HudCommon {
 public:
  static constexpr int kTitleScene = 1;
  static constexpr int kPlayScene = 2;
  static constexpr float kStepSeconds = 1.0f;  // the bottom label's alternation
  static constexpr const char* kWatchAd = ">>> WATCH AD <<<";
  static constexpr const char* kSupport = "TO SUPPORT THIS GAME";
  // The word over the score that GUI_Score draws at the top of this screen.
  static constexpr const char* kScoreLabel = "SCORE";
  static constexpr float kScoreLabelDivisor = 22.5f;  // font size H / 22.5
  static constexpr float kOutlineDivisor = 25.0f;     // outline: that quotient / 25, as elsewhere
  // The thank-you pair is drawn once per screen, one text from each list.
  static constexpr std::array<const char*, 5> kThanks = {"THANKS FOR YOUR SUPPORT!", "MANY THANKS!",
                                                         "GRATEFUL FOR YOUR SUPPORT!",
                                                         "THANKS A MILLION!", "THANK YOU KINDLY!"};
  static constexpr std::array<const char*, 5> kPraise = {
      "YOU ARE AMAZING!", "YOU ARE A GEM!", "I LOVE YOU!", "YOU ARE THE BEST!", "YOU ARE GREAT!"};

  // [SECTION] scene configuration (textures by name)
  std::string ArrowTexture, LeaderboardTexture, WatchAdButtonTexture;

  // [SECTION] state
  pw::Rect GuiPosition5_2;  // half a row below row 5
  pw::Rect ArrowtextureGuiPosition, LeaderboardtextureGuiPosition;
  pw::Rect WatchAdButtonTextureGuiPosition;
  bool AlreadyRewarded = false;
  std::string WatchAdString;
  bool StartedWatchAdStringLoop = false;

  GUI_GameOver() {
    Expose(message::kPlayAgain, [this] { PlayAgain(); });
    Expose(message::kRewardThePlayer, [this] { RewardThePlayer(); });
  }
  void OnStart() override;
  void OnFrame() override;
  void OnGui(pw::Gui& gui) override;

  // Another game without the information overlay and its delay.
  void PlayAgain();
  // A new, not yet started sequence that alternates the bottom label every second.
  pw::Sequence WatchAdStringLoop();
  // A rewarded video was watched to the end.
  void RewardThePlayer() { AlreadyRewarded = true; }

 private:
  void OnTap(pw::Vec2 t, float w, float band);
  void DrawScreen(pw::Gui& gui, int w, int h);
  void DrawWatchAdBar(pw::Gui& gui, int w, int h);
  void DrawScoreLabel(pw::Gui& gui, int w, int h);
};

}  // namespace purrwagon
