// The whole game by keyboard alone, on the real program with an input script, read back from its
// trace: launch, browse the furs, start, pause, turn the music down, resume, play to the end,
// Escape back to the title. And the pause screen's settings at the next launch. Script times are
// on the frame clock, which runs on while the game is paused.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.hpp"

namespace purrwagon {
namespace {

namespace fs = std::filesystem;

// A trace kept as its lines: searched as text, each line parsed only when a test looks at it
// (a whole game's trace is tens of megabytes).
class Trace {
 public:
  explicit Trace(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  size_t size() const { return lines_.size(); }
  const pw::Json& operator[](size_t i) const {
    auto it = parsed_.find(i);
    if (it != parsed_.end()) return it->second;
    std::string error;
    pw::Json frame = pw::Json::Parse(lines_.at(i), &error);
    EXPECT_TRUE(error.empty()) << "line " << i << ": " << error;
    return parsed_.emplace(i, std::move(frame)).first->second;
  }
  const pw::Json& back() const { return (*this)[size() - 1]; }
  // The first frame from `from` on whose line holds `text`; size() when none.
  size_t First(size_t from, const std::string& text) const {
    for (size_t i = from; i < lines_.size(); ++i)
      if (lines_[i].find(text) != std::string::npos) return i;
    return lines_.size();
  }

 private:
  std::vector<std::string> lines_;
  mutable std::map<size_t, pw::Json> parsed_;
};

// How a state value or an event reads in a trace line.
std::string StateIs(const std::string& key, const std::string& json) {
  return "\"" + key + "\":" + json;
}

class KeyboardPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("purrwagon-keyboard-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program headless on the test's data directory; the trace, one line per frame.
  Trace Run(const std::string& name, const std::string& script) {
    const fs::path input = dir_ / (name + ".txt"), trace = dir_ / (name + ".jsonl");
    std::ofstream(input) << script;
    const std::string cmd = std::string(PW_BINARY) + " --headless --seconds 200 --data-dir " +
                            (dir_ / "data").string() + " --input " + input.string() + " --trace " +
                            trace.string() + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return Trace(std::move(lines));
  }

  // [SECTION] reading a frame
  static bool Draws(const pw::Json& frame, const std::string& text) {
    const pw::Json& gui = frame["gui"];
    for (size_t i = 0; i < gui.Size(); ++i)
      if (gui[i]["text"].AsString() == text) return true;
    return false;
  }
  static bool HasEvent(const pw::Json& frame, const std::string& type, const std::string& field,
                       const pw::Json& value) {
    const pw::Json& events = frame["events"];
    for (size_t i = 0; i < events.Size(); ++i)
      if (events[i]["type"].AsString() == type && events[i][field].Dump() == value.Dump())
        return true;
    return false;
  }
  static const pw::Json& State(const pw::Json& frame, const char* key) {
    return frame["state"][key];
  }
  static int Scene(const pw::Json& frame) {
    return static_cast<int>(frame["scene"]["index"].AsInt());
  }

  fs::path dir_;
};

TEST_F(KeyboardPathTest, FromLaunchToTheTitleAgainByKeyboardAlone) {
  const auto frames = Run("path",
                          "0.5 key_down right\n0.6 key_up right\n"      // a locked fur
                          "0.8 key_down left\n0.9 key_up left\n"        // back to the first
                          "1.5 key_down return\n1.6 key_up return\n"    // start
                          "8.0 key_down escape\n8.1 key_up escape\n"    // pause
                          "8.5 key_down down\n8.6 key_up down\n"        // MUSIC
                          "9.0 key_down left\n9.1 key_up left\n"        // 90 %
                          "9.5 key_down escape\n9.6 key_up escape\n"    // resume
                          "75.0 key_down escape\n75.1 key_up escape\n"  // game over: the title
                          "76.0 quit\n");
  ASSERT_GT(frames.size(), 4000u);
  const char* kFur = "FurSelectorScript.FurSelectorBtnString";
  const char* kPaused = "GUI_Pause.ShowPauseGUI";

  // [SECTION] the title, browsed with the arrows
  size_t title = frames.First(0, "\"name\":\"Start\"");
  ASSERT_LT(title, frames.size());
  EXPECT_TRUE(Draws(frames[title], "PRESS SPACE TO PLAY"));
  size_t locked = frames.First(title, StateIs(kFur, "\"BLACKY\""));
  ASSERT_LT(locked, frames.size());
  EXPECT_TRUE(Draws(frames[locked + 1], "WATCH AD TO UNLOCK"));
  size_t back = frames.First(locked, StateIs(kFur, "\"BROWNY\""));
  ASSERT_LT(back, frames.size());

  // [SECTION] the game starts from Return
  size_t start = frames.First(back, "{\"type\":\"load\",\"index\":2}");
  ASSERT_LT(start, frames.size());
  EXPECT_TRUE(HasEvent(frames[start], "load", "index", pw::Json(2)));
  EXPECT_NEAR(frames[start]["t"].AsNumber(), 1.5, 0.05);
  EXPECT_EQ(Scene(frames[start + 1]), 2);

  // [SECTION] the pause: time stands still while the menu draws
  size_t paused = frames.First(start, StateIs(kPaused, "true"));
  ASSERT_LT(paused, frames.size());
  EXPECT_TRUE(State(frames[paused], "GUI_Countdown.startedCounting").AsBool());
  size_t resumed = frames.First(paused, StateIs(kPaused, "false"));
  ASSERT_LT(resumed, frames.size());
  EXPECT_NEAR(static_cast<double>(resumed - paused), 1.5 * 60, 2) << "frames on the pause screen";
  const double pausedAt = frames[paused + 1]["t"].AsNumber();
  const double timeLeft = State(frames[paused + 1], "GUI_Countdown.timeLeft").AsNumber();
  size_t turnedDown = frames.size();
  for (size_t i = paused + 1; i < resumed; ++i) {
    EXPECT_EQ(frames[i]["t"].AsNumber(), pausedAt) << "frame " << i;
    EXPECT_EQ(State(frames[i], "GUI_Countdown.timeLeft").AsNumber(), timeLeft) << "frame " << i;
    EXPECT_TRUE(Draws(frames[i], "PAUSED")) << "frame " << i;
    if (HasEvent(frames[i], "prefs", "key", pw::Json("MusicVolume"))) turnedDown = i;
  }
  ASSERT_LT(turnedDown, resumed) << "the music was turned down on the pause screen";
  EXPECT_TRUE(Draws(frames[turnedDown + 1], "MUSIC 90 %"));
  EXPECT_LT(State(frames[resumed + 2], "GUI_Countdown.timeLeft").AsNumber(), timeLeft)
      << "the clock runs again";

  // [SECTION] the end of the game, and Escape back to the title
  size_t over = frames.First(resumed, StateIs("GUI_Countdown.ShowGameOverGUI", "true"));
  ASSERT_LT(over, frames.size());
  EXPECT_TRUE(Draws(frames[over + 1], "PRESS SPACE TO PLAY AGAIN"));
  size_t leave = frames.First(over, "{\"type\":\"load\",\"index\":1}");
  ASSERT_LT(leave, frames.size());
  EXPECT_TRUE(State(frames[leave], "GUI_Countdown.ShowGameOverGUI").AsBool());
  EXPECT_EQ(Scene(frames[leave]), 2);
  EXPECT_EQ(Scene(frames.back()), 1);
  EXPECT_TRUE(Draws(frames.back(), "PRESS SPACE TO PLAY"));
}

TEST_F(KeyboardPathTest, ThePauseScreensSettingsAreThereAtTheNextLaunch) {
  const std::string startAndPause =
      "0.5 key_down return\n0.6 key_up return\n"
      "7.0 key_down escape\n7.1 key_up escape\n";
  Run("first", startAndPause +
                   "7.5 key_down down\n7.6 key_up down\n"  // MUSIC
                   "7.7 key_down left\n7.8 key_up left\n"  // 90 %
                   "7.9 key_down left\n8.0 key_up left\n"  // 80 %
                   "8.1 key_down down\n8.2 key_up down\n"  // SOUND
                   "8.3 key_down left\n8.4 key_up left\n"  // 90 %
                   "8.5 key_down down\n8.6 key_up down\n"  // FULLSCREEN
                   "8.7 key_down return\n8.8 key_up return\n"
                   "9.0 quit\n");
  // The pause screen shows what the world plays at and what the window reports.
  const auto frames = Run("second", startAndPause + "8.0 quit\n");
  ASSERT_GT(frames.size(), 0u);
  for (const char* item : {"MUSIC 80 %", "SOUND 90 %", "FULLSCREEN: ON"})
    EXPECT_TRUE(Draws(frames.back(), item)) << item;
}

}  // namespace
}  // namespace purrwagon
