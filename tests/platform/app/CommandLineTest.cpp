// The command line, input scripts and the trace, tested on the parsers and on the real program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/InputScript.hpp"
#include "platform/app/Options.hpp"
#include "platform/core/Json.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string out;  // stdout and stderr together
};

RunResult Launch(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + std::string(PW_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path TempDir(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("purrwagon-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::vector<Json> ReadTrace(const fs::path& p) {
  std::vector<Json> frames;
  std::istringstream in(Slurp(p));
  for (std::string line; std::getline(in, line);) {
    std::string err;
    frames.push_back(Json::Parse(line, &err));
    EXPECT_TRUE(err.empty()) << err;
  }
  return frames;
}

TEST(OptionsTest, BadValuesNameTheFlag) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--screen", "0x0"}, "--screen"},
      {{"--screen", "12"}, "--screen"},
      {{"--fps", "0"}, "--fps"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--scene", "7"}, "--scene"},
      {{"--seed", "x"}, "--seed"},
      {{"--bogus"}, "--bogus"},
      {{"--trace"}, "--trace"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--render-scale", "60"}, "--render-scale"},
      {{"--render-scale"}, "--render-scale"},
  };
  for (const auto& [args, flag] : cases) {
    ParseResult r = ParseOptions(args, 3);
    EXPECT_EQ(r.error.rfind(flag, 0), 0u) << r.error;
  }
  ParseResult ok =
      ParseOptions({"--headless", "--screen", "800x600", "--seconds", "2.5", "--scene", "2"}, 3);
  EXPECT_TRUE(ok.error.empty());
  EXPECT_EQ(ok.options.width, 800);
  EXPECT_EQ(ok.options.seconds, 2.5);
  EXPECT_FALSE(ok.options.renderScale) << "the saved setting unless asked";
  EXPECT_EQ(ParseOptions({"--render-scale", "75"}, 3).options.renderScale,
            RenderScaleMode::ThreeQuarters);
}

TEST(InputScriptTest, ParsesEventsAndNamesTheLineOfAMistake) {
  ScriptParse good =
      ParseInputScript("# start\n0.5 key_down space\n\n1 tap 10 20  # tap\n2 quit\n", "s.txt");
  ASSERT_TRUE(good.error.empty()) << good.error;
  ASSERT_EQ(good.events.size(), 3u);
  EXPECT_EQ(good.events[1].kind, ScriptEvent::Kind::Tap);
  const std::pair<const char*, const char*> bad[] = {
      {"1 jump\n", "s.txt:1: unknown event 'jump'"},
      {"x key_down a\n", "s.txt:1: bad time 'x'"},
      {"2 key_down a\n1 key_up a\n", "s.txt:2: time goes backwards"},
      {"1 key_down f13\n", "s.txt:1: unknown key 'f13'"},
      {"1 touch_down 12 1 1\n", "s.txt:1: bad touch id"},
      {"1 tap 1\n", "s.txt:1: tap needs X Y"},
  };
  for (auto [text, message] : bad) {
    ScriptParse p = ParseInputScript(text, "s.txt");
    EXPECT_EQ(p.error.rfind(message, 0), 0u) << p.error;
  }
}

TEST(InputScriptTest, ATapLiftsTheFingerOneFrameLater) {
  ScriptPlayer player(ParseInputScript("0.1 tap 10 20\n", "s").events);
  Input in;
  EXPECT_TRUE(player.Apply(0.0, in));
  in.BeginFrame(0.1f, 100, 100);
  EXPECT_EQ(in.TouchCount(), 0);
  player.Apply(0.1, in);
  in.BeginFrame(0.1f, 100, 100);
  EXPECT_TRUE(in.PointerDown());
  player.Apply(0.2, in);
  in.BeginFrame(0.1f, 100, 100);
  EXPECT_TRUE(in.PointerUp());
}

TEST(ProgramTest, BadInputExitsWithTwoAndOneLine) {
  fs::path dir = TempDir("bad");
  std::ofstream(dir / "bad.txt") << "0 key_down space\n1 wiggle\n";
  const std::string cases[] = {
      "--headless --screen 0x0",
      "--headless --fps 0",
      "--headless --seconds -1",
      "--headless --scene 7",
      "--headless --frobnicate",
      "--headless --input " + (dir / "missing.txt").string(),
      "--headless --input " + (dir / "bad.txt").string(),
      "--headless --trace " + (dir / "no" / "such" / "dir" / "t.jsonl").string(),
  };
  for (const auto& args : cases) {
    RunResult r = Launch(args + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
  }
  EXPECT_NE(Launch("--headless --input " + (dir / "bad.txt").string()).out.find("bad.txt:2:"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing may run on bad input";
}

TEST(ProgramTest, WithoutADisplayTheWindowSaysSoAndPointsAtHeadless) {
  fs::path dir = TempDir("nodisplay");
  RunResult r = Launch("--seconds 1 --data-dir " + (dir / "d").string(),
                       "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(ProgramTest, LaunchGoesFromTheBootstrapSceneToTheTitle) {
  fs::path dir = TempDir("launch");
  RunResult r = Launch("--headless --seconds 0.5 --trace " + (dir / "t.jsonl").string() +
                       " --data-dir " + (dir / "d").string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto frames = ReadTrace(dir / "t.jsonl");
  ASSERT_EQ(frames.size(), 30u);
  EXPECT_EQ(frames[0]["scene"]["index"].AsInt(), 0);
  EXPECT_EQ(frames[1]["scene"]["name"].AsString(), "Start");
  EXPECT_EQ(frames[0]["screen"].Dump(), "[1920,1080]");
  EXPECT_TRUE(fs::exists(dir / "d" / "purrwagon.db"));
  EXPECT_TRUE(fs::exists(dir / "d" / "purrwagon.log"));
}

TEST(ProgramTest, AWholeGameIsTheSameRunTwice) {
  fs::path dir = TempDir("game");
  auto game = [&](const char* name) {
    fs::remove_all(dir / "d");
    RunResult r = Launch("--headless --scene 2 --seconds 63 --trace " + (dir / name).string() +
                         " --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.status, 0) << r.out;
    return Slurp(dir / name);
  };
  std::string a = game("a.jsonl"), b = game("b.jsonl");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);

  auto frames = ReadTrace(dir / "a.jsonl");
  ASSERT_EQ(frames.size(), 63u * 60u);
  int over = -1, gameOverScreen = -1, ads = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Json& s = frames[i]["state"];
    if (over < 0 && s["GUI_Countdown.GameOver"].AsBool()) over = static_cast<int>(i);
    if (gameOverScreen < 0 && s["GUI_Countdown.ShowGameOverGUI"].AsBool())
      gameOverScreen = static_cast<int>(i);
    for (const auto& e : frames[i]["events"].AsArray())
      ads += e["type"].AsString() == "message" && e["name"].AsString() == "ShowAd";
  }
  ASSERT_GT(over, 0);
  // The frame that ends the game is the first whose frame hook finds no time left; the trace
  // shows the state at the end of each frame.
  EXPECT_GT(frames[over - 1]["state"]["GUI_Countdown.timeLeft"].AsNumber(), 0.0);
  EXPECT_EQ(frames[over]["state"]["GUI_Countdown.timeLeft"].AsNumber(), 0.0);
  EXPECT_EQ(gameOverScreen - over, 60);
  EXPECT_EQ(ads, 1);
  std::string last = frames.back()["gui"].Dump();
  EXPECT_NE(last.find("\"BEST 0\""), std::string::npos);
  EXPECT_NE(last.find("\"     LIVES\\n     7\""), std::string::npos);
  EXPECT_FALSE(frames.back()["car"]["active"].AsBool());
}

TEST(ProgramTest, ADamagedDatabaseIsMovedAsideAndTheGamePlaysOn) {
  fs::path dir = TempDir("damaged");
  fs::create_directories(dir / "d");
  std::ofstream(dir / "d" / "purrwagon.db") << "this is not a database, it is a cat";
  RunResult r = Launch("--headless --seconds 0.2 --data-dir " + (dir / "d").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(dir / "d" / "purrwagon.db.damaged-1"));
  EXPECT_NE(r.out.find("error"), std::string::npos);
}

}  // namespace
}  // namespace pw
