// The command line, input scripts and the trace, tested on the parsers and on the real program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReadFile.hpp"
#include "platform/app/InputScript.hpp"
#include "platform/app/Options.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Math.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

// At most one of the two numbers carries news: Launch either leaves the exit status in place, or
// moves a shell status above 128 into signal and puts status back to -1.
struct RunResult {
  int status = -1;  // the exit status; -1 when a signal ended it
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // stdout and stderr together
};

// Both strings are pasted into a shell command without quoting, so callers can use variables,
// quotes and background jobs, and must quote odd values themselves. The prefix stands directly
// before the program's path and so has to end in a space to stay a separate word. The closing 2>&1
// belongs to the last command in args only.
RunResult Launch(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + std::string(PW_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  // The pipe is read to its end before pclose: a child that writes more than the pipe holds would
  // otherwise block while the test waits for it to exit. fread returns 0 at the end, which is when
  // the last holder of the write end has closed it.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the shell and returns a wait status, not an exit code, so the macros have to
  // unpack it. A crash with SIGSEGV arrives here as exit code 139, and 139 - 128 = 11 becomes the
  // signal.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  // The shell reports a child killed by a signal as 128 + the signal.
  if (r.status > 128) r.signal = r.status - 128, r.status = -1;
  return r;
}

using testutil::Slurp;

// The process id keeps test processes that run at the same time out of each other's folders.
// Clearing first matters because an id can come round again and leave old files under the same
// name.
fs::path TempDir(const std::string& name) {
  fs::path d =
      fs::temp_directory_path() / ("purrwagon-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A line that does not parse fails the test but still adds an element, so frames[i] stays the i-th
// line of the trace. The newline that ends the last line adds none.
std::vector<Json> ReadTrace(const fs::path& p) {
  std::vector<Json> frames;
  std::istringstream in(Slurp(p));
  for (std::string line; std::getline(in, line);) {
    // Fresh for each line, so one bad line is not reported again for the good ones after it.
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
  // The 3 passed as second argument is what --scene is checked against: 2 is accepted below and 7
  // is refused.
  for (const auto& [args, flag] : cases) {
    ParseResult r = ParseOptions(args, 3);
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with the flag". An empty error, from a bad value that was accepted, gives npos and fails
    // too.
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

TEST(OptionsTest, ValuesInErrorsAreEscapedAndCut) {
  // The escape byte and the newline must come out as the visible texts \x1b and \n. Printed raw,
  // the value could clear the terminal or break the message into two lines.
  ParseResult r = ParseOptions({"--seed", "1\x1b[2J\nrm"}, 3);
  EXPECT_EQ(r.error, "--seed: expected a whole number >= 0, got '1\\x1b[2J\\nrm'");
  // The value is a whole number in form, only absurdly long, so the message has to shorten it. The
  // three bytes looked for are the UTF-8 ellipsis, followed by the closing quote: the cut value is
  // still closed properly.
  r = ParseOptions({"--fps", std::string(100000, '9')}, 3);
  EXPECT_LT(r.error.size(), 200u);
  EXPECT_NE(r.error.find("\xe2\x80\xa6'"), std::string::npos) << r.error;
  // The literal is in two parts because a hex escape swallows every hex digit after it: joined up,
  // \x07bell would take the b and the e into the number.
  r = ParseOptions({std::string("--\x07"
                                "bell")},
                   3);
  EXPECT_EQ(r.error, "--\\x07bell: unknown flag (see --help)");
}

// The first mistake in the order given is the one reported, whichever kind it is.
TEST(OptionsTest, TheFirstMistakeIsReportedWithItsFlag) {
  // These messages are compared whole, not by their beginning. A good value does not excuse a
  // later bad one (30, then 0), a stray word is reported like an unknown flag, and an empty
  // argument leaves nothing before the colon.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--headless", "--fps"}, "--fps: needs a value"},
      {{"--headless=no"}, "--headless: takes no value"},
      {{"--bogus", "--fps", "0"}, "--bogus: unknown flag (see --help)"},
      {{"--fps", "0", "--bogus"}, "--fps: expected a whole number from 1 to 1000, got '0'"},
      {{"--fps", "30", "--fps", "0"}, "--fps: expected a whole number from 1 to 1000, got '0'"},
      {{"--demo", "stray", "--fps", "0"}, "stray: unknown flag (see --help)"},
      {{"-x"}, "-x: unknown flag (see --help)"},
      {{""}, ": unknown flag (see --help)"},
  };
  for (const auto& [args, message] : cases) EXPECT_EQ(ParseOptions(args, 3).error, message);
}

TEST(OptionsTest, ValuesMayFollowAnEqualsSignAndTheLastOneCounts) {
  // 30 is set through the equals form and then replaced by 50 through the two-word form, so both
  // forms write the same option.
  ParseResult r = ParseOptions({"--fps=30", "--fps", "50", "-h"}, 3);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.fps, 50);
  EXPECT_TRUE(r.options.help);
  // A value is the next word, even one that looks like a flag, as the trace's "-" does.
  EXPECT_EQ(ParseOptions({"--trace", "-"}, 3).options.tracePath, "-");
  EXPECT_EQ(ParseOptions({"--trace", "--demo"}, 3).options.tracePath, "--demo");
}

// --help is written from the parser's own declarations: every flag it lists is one the parser
// takes, with or without a value as listed.
TEST(OptionsTest, EveryFlagTheHelpListsIsOneTheParserTakes) {
  const std::string help = UsageText();
  EXPECT_EQ(help.rfind("usage: purrwagon [flags]\n", 0), 0u) << help;
  std::istringstream lines(help);
  // Counts the flags really checked. If the layout of the help changed so that the loop skipped
  // its lines, the checks inside would pass by never running; the lower bound after the loop
  // catches that.
  int listed = 0;
  for (std::string line; std::getline(lines, line);) {
    // Starting at the double dash skips a short form that stands before it on the line. The name
    // runs to the next space, or to the end of the line if there is none.
    const size_t at = line.find("--");
    if (line.rfind("  -", 0) != 0 || at == std::string::npos) continue;
    const std::string flag = line.substr(at, line.find(' ', at) - at);
    ++listed;
    // The flag is given alone, so there are just two good outcomes: no error for a flag without a
    // value, and "needs a value" for one that takes one.
    const std::string error = ParseOptions({flag}, 3).error;
    EXPECT_EQ(error.find("unknown flag"), std::string::npos) << flag;
    EXPECT_TRUE(error.empty() || error == flag + ": needs a value") << error;
  }
  EXPECT_GT(listed, 20) << help;
  for (const char* flag : {"--headless", "--screenshot-at T:PATH", "--server URL", "--version"})
    EXPECT_NE(help.find(std::string("  ") + flag), std::string::npos) << flag;
}

TEST(OptionsTest, PlayerNamesAndInputPathsAreChecked) {
  EXPECT_TRUE(ParseOptions({"--player", "Zoë"}, 3).error.empty());
  // The second name holds U+202E, which reverses the direction of the text after it. Its literal
  // is split so that the b is not read as part of the hex escape. The third name is 65 characters
  // long, which is over the limit.
  const std::vector<std::string> bad[] = {
      {"--player", "a\nb"},
      {"--player",
       "a\xe2\x80\xae"
       "b"},
      {"--player", std::string(65, 'x')},
      {"--input", ""},
  };
  for (const auto& args : bad) {
    ParseResult r = ParseOptions(args, 3);
    EXPECT_EQ(r.error.rfind(args[0], 0), 0u) << r.error;
    // The first name contains a newline, which must not reach the message as it is, or the error
    // would take two lines.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(InputScriptTest, ParsesEventsAndNamesTheLineOfAMistake) {
  // Five lines give three events: the comment line and the blank line count as lines but yield
  // nothing, and the comment behind the tap is dropped.
  ScriptParse good =
      ParseInputScript("# start\n0.5 key_down space\n\n1 tap 10 20  # tap\n2 quit\n", "s.txt");
  ASSERT_TRUE(good.error.empty()) << good.error;
  ASSERT_EQ(good.events.size(), 3u);
  EXPECT_EQ(good.events[1].kind, ScriptEvent::Kind::Tap);
  // Each text is matched against the start of its error, so a message may go on after the part
  // given here. 1e308 is a valid double, but it and -1e39 lie outside the range of a float (about
  // 3.4e38). The last case shows that the length limit holds for a line of nothing but spaces.
  const std::pair<std::string, const char*> bad[] = {
      {"1 jump\n", "s.txt:1: unknown event 'jump'"},
      {"x key_down a\n", "s.txt:1: bad time 'x'"},
      {"2 key_down a\n1 key_up a\n", "s.txt:2: time goes backwards"},
      {"1 key_down f13\n", "s.txt:1: unknown key 'f13'"},
      {"1 touch_down 12 1 1\n", "s.txt:1: bad touch id"},
      {"1 tap 1\n", "s.txt:1: tap needs X Y"},
      {"1 tap 1e308 5\n", "s.txt:1: bad position '1e308 5'"},
      {"1 touch_move 1 5 -1e39\n", "s.txt:1: bad position"},
      {"1 key_down \x1b[2J\n", "s.txt:1: unknown key '\\x1b[2J'"},
      {"0 quit\n" + std::string(5000, ' ') + "\n", "s.txt:2: line longer than 4096 bytes"},
  };
  for (const auto& [text, message] : bad) {
    ScriptParse p = ParseInputScript(text, "s.txt");
    EXPECT_EQ(p.error.rfind(message, 0), 0u) << p.error;
  }
}

TEST(InputScriptTest, OnlyRegularFilesWithinTheLimitsAreRead) {
  fs::path dir = TempDir("scripts");
  std::ofstream(dir / "ok.txt") << "0.5 key_down space\n1 quit";  // no newline at the end
  ScriptParse ok = LoadInputScript((dir / "ok.txt").string());
  EXPECT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_EQ(ok.events.size(), 2u);
  std::ofstream(dir / "long.txt") << "0 quit\n" << std::string(1 << 20, 'x');
  std::ofstream(dir / "huge.txt").close();
  fs::resize_file(dir / "huge.txt", kMaxScriptBytes + 1);  // sparse: nothing is written
  // Nothing has the pipe open for writing, so a plain blocking open for reading would hang the
  // test right here.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  const std::pair<fs::path, const char*> refused[] = {
      {dir, "is a directory"},
      {"/dev/zero", "is not a regular file"},
      {dir / "pipe", "is not a regular file"},  // and opening it does not wait for a writer
      {dir / "missing.txt", "cannot read"},
      {dir / "long.txt", ":2: line longer than 4096 bytes"},
      {dir / "huge.txt", "longer than 64 MB"},
  };
  for (const auto& [path, why] : refused) {
    ScriptParse p = LoadInputScript(path.string());
    EXPECT_NE(p.error.find(why), std::string::npos) << path << ": " << p.error;
    // A refused script yields no events at all, not those read before the mistake.
    EXPECT_TRUE(p.events.empty());
  }
  fs::remove_all(dir);
}

TEST(InputScriptTest, ATapLiftsTheFingerOneFrameLater) {
  // The script has one event, yet the player has to produce two changes: the finger goes down at
  // 0.1 and lifts at the next Apply. Each round calls Apply before BeginFrame, and the checks read
  // the input after both.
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
  std::ofstream(dir / "far.txt") << "1 tap 1e308 5\n";
  std::ofstream(dir / "taken.png") << "someone's picture";
  // The shell expands these strings: '' becomes an empty path, and the printf calls make a real
  // newline and, from the octal bytes 342 200 256, the same U+202E as in the parser test.
  // taken.png exists already, so a screenshot aimed at it must be refused, not written over it.
  const std::string cases[] = {
      "--headless --input /dev/zero",
      "--headless --input " + dir.string(),
      "--headless --input ''",
      "--headless --input " + (dir / "far.txt").string(),
      "--headless --player \"$(printf 'two\\nlines')\"",
      "--headless --player \"$(printf 'a\\342\\200\\256b')\"",
      "--screenshot-at 1:" + (dir / "taken.png").string(),
      "--screenshot-at 1:" + (dir / "no" / "such" / "shot.png").string(),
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
    // Every case gets the same data folder, which does not exist beforehand. That is what lets the
    // check after the loop show that none of these runs got as far as creating it.
    RunResult r = Launch(args + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    // Exactly one newline in stdout and stderr together: the error, with no usage text or log
    // lines around it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
  }
  EXPECT_NE(Launch("--headless --input " + (dir / "bad.txt").string()).out.find("bad.txt:2:"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing may run on bad input";
  EXPECT_FALSE(fs::exists(dir / "no")) << "no folder is made for a screenshot";
  EXPECT_EQ(Slurp(dir / "taken.png"), "someone's picture");
}

TEST(ProgramTest, WithoutADisplayTheWindowSaysSoAndPointsAtHeadless) {
  fs::path dir = TempDir("nodisplay");
  // env removes the variables that could lead to a display or choose a video driver, so the result
  // does not depend on the desktop the tests run on.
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
  // Half a second at the default 60 frames a second. The size is asserted, not just expected,
  // because the lines below index into the frames.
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
    // The data folder goes before each run, so that nothing saved by the first, such as a best
    // score, can change the second.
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
  // -1 means not found yet. The tests for it in the loop keep the first frame in which each state
  // is true, since later frames would otherwise overwrite it.
  int over = -1, gameOverScreen = -1, ads = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Json& s = frames[i]["state"];
    if (over < 0 && s["GUI_Countdown.GameOver"].AsBool()) over = static_cast<int>(i);
    if (gameOverScreen < 0 && s["GUI_Countdown.ShowGameOverGUI"].AsBool())
      gameOverScreen = static_cast<int>(i);
    for (const auto& e : frames[i]["events"].AsArray())
      ads += e["type"].AsString() == "message" && e["name"].AsString() == "ShowAd";
  }
  // Greater than 0, not just found: the next check reads the frame before this one.
  ASSERT_GT(over, 0);
  // The frame that ends the game is the first whose frame hook finds no time left; the trace
  // shows the state at the end of each frame.
  EXPECT_GT(frames[over - 1]["state"]["GUI_Countdown.timeLeft"].AsNumber(), 0.0);
  EXPECT_EQ(frames[over]["state"]["GUI_Countdown.timeLeft"].AsNumber(), 0.0);
  // The game-over screen follows one second, 60 frames, after the game ends.
  EXPECT_EQ(gameOverScreen - over, 60);
  EXPECT_EQ(ads, 1);
  // Dump gives JSON text, in which a newline is written as a backslash and an n. That is why the
  // patterns below have a double backslash.
  std::string last = frames.back()["gui"].Dump();
  EXPECT_NE(last.find("\"BEST 0\""), std::string::npos);
  EXPECT_NE(last.find("\"     LIVES\\n     7\""), std::string::npos);
  EXPECT_FALSE(frames.back()["car"]["active"].AsBool());
}

// 64-bit FNV-1a: mix in a byte, then multiply, with unsigned overflow wrapping round as the hash
// intends. The bytes are read as unsigned char because a negative char would be widened with its
// sign and flip the upper bits, giving another hash for text outside ASCII.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The trace of a seeded run through all three scenes (the autopilot starts a game from the
// title), byte for byte as the writer that built each line as a JSON tree wrote it. A change
// that means to change the trace's text or the game's behaviour records the new figures here.
TEST(ProgramTest, ASeededRunWritesTheRecordedTrace) {
  fs::path dir = TempDir("golden");
  RunResult r = Launch("--headless --demo --seed 7 --seconds 12 --trace " +
                       (dir / "t.jsonl").string() + " --data-dir " + (dir / "d").string());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string trace = Slurp(dir / "t.jsonl");
  // Size and hash are both expected, not asserted, so one failing run prints both new figures. The
  // size also tells whether text was added or removed or only altered.
  EXPECT_EQ(trace.size(), 3353436u);
  EXPECT_EQ(Fnv1a(trace), 0x5e921b414f10ddd3ull);
  const auto frames = ReadTrace(dir / "t.jsonl");
  ASSERT_EQ(frames.size(), 720u);
  EXPECT_EQ(frames.back()["scene"]["name"].AsString(), "Level1");
}

// Full throttle from the start: at any frame rate the car is drawn somewhere new in every frame
// (the simulated position stands still in frames without a physics step), and the same flags
// give the same trace, byte for byte.
TEST(ProgramTest, TheDrawnCarMovesInEveryFrameAndTheSameFlagsGiveTheSameTrace) {
  fs::path dir = TempDir("drawn");
  // No key_up follows, so the key stays down for the whole run.
  std::ofstream(dir / "up.txt") << "0 key_down up\n";
  // With physics steps of 0.02 s there are 50 a second, so at least 10 of 60 frames, and 94 of
  // 144, pass without one. Both rates therefore reach the case this test is about.
  for (int fps : {60, 144}) {
    auto run = [&](const std::string& name) {
      fs::remove_all(dir / "d");
      RunResult r = Launch("--headless --scene 2 --seconds 3 --fps " + std::to_string(fps) +
                           " --input " + (dir / "up.txt").string() + " --trace " +
                           (dir / name).string() + " --data-dir " + (dir / "d").string());
      EXPECT_EQ(r.status, 0) << r.out;
      return Slurp(dir / name);
    };
    const std::string a = run("a.jsonl"), b = run("b.jsonl");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b) << fps << " fps";

    auto frames = ReadTrace(dir / "a.jsonl");
    ASSERT_EQ(frames.size(), static_cast<size_t>(3 * fps));
    auto vec = [](const Json& j) {
      return Vec3{static_cast<float>(j[0].AsNumber()), static_cast<float>(j[1].AsNumber()),
                  static_cast<float>(j[2].AsNumber())};
    };
    int driving = 0, standing = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      const Json& car = frames[i]["car"];
      const Json& before = frames[i - 1]["car"];
      // Frames at low speed are left out, as the car may hardly move in them. At 2 units a second
      // and 144 fps it covers about 0.014 a frame, well above the 0.001 asked for below.
      if (Length(vec(car["velocity"])) < 2) continue;
      ++driving;
      // Adds 1 when the simulated position is exactly that of the frame before.
      standing += vec(car["position"]) == vec(before["position"]);
      ASSERT_GT(Distance(vec(car["drawn"]), vec(before["drawn"])), 1e-3f)
          << fps << " fps, frame " << i;
      // One and a half steps of travel at the current speed, plus a little slack: at 10 units a
      // second, 10 * 0.02 * 1.5 + 0.05 = 0.35. This stops a drawn position that moves steadily but
      // drifts away from the simulated one.
      ASSERT_LT(Distance(vec(car["drawn"]), vec(car["position"])),
                Length(vec(car["velocity"])) * 0.02f * 1.5f + 0.05f)
          << "drawn within a step of where it is, frame " << i;
    }
    // At least two of the three seconds must have been checked; a car that stood still would
    // otherwise skip every assertion and pass.
    EXPECT_GT(driving, 2 * fps);
    EXPECT_GT(standing, 0) << "some frames have no physics step at " << fps << " fps";
  }
}

// The leaderboard stops game time, but not the frame clock that scripts and --seconds run on.
TEST(ProgramTest, ScriptsAndTheEndOfARunKeepTimeWhileTheLeaderboardPausesTheGame) {
  fs::path dir = TempDir("paused");
  std::ofstream(dir / "lb.txt") << "1.0 tap 1830 990\n";
  std::ofstream(dir / "lbquit.txt") << "1.0 tap 1830 990\n2.0 quit\n";
  // The expected frame counts: 3 s * 60 = 180 when --seconds ends the run, and 2 s * 60 = 120 when
  // the script's quit does. Counted in game time, which stops at the tap, neither end would come.
  const std::pair<std::string, size_t> runs[] = {{"lb.txt", 180}, {"lbquit.txt", 120}};
  for (const auto& [script, frames] : runs) {
    // If the run did hang, timeout would end it after 60 seconds with a status other than 0, and
    // the assertion below would fail.
    RunResult r = Launch("--headless --seconds 3 --data-dir " + (dir / "d").string() + " --input " +
                             (dir / script).string() + " --trace " + (dir / "t.jsonl").string(),
                         "timeout 60 ");
    ASSERT_EQ(r.status, 0) << script << "\n" << r.out;
    auto trace = ReadTrace(dir / "t.jsonl");
    ASSERT_EQ(trace.size(), frames) << script;
    bool shown = false;
    // The tap is due at 1.0 s, which is frame 60, and the finger lifts one frame later, in frame
    // 61, where the leaderboard is expected to open.
    for (const auto& e : trace[61]["events"].AsArray())
      shown = shown || (e["type"].AsString() == "games" && e["action"].AsString() == "show");
    EXPECT_TRUE(shown) << "the tap opens the leaderboard";
    EXPECT_LT(trace.back()["t"].AsNumber(), 1.1) << "game time stood still under it";
  }
}

TEST(ProgramTest, AFailedTraceWriteEndsTheRunWithOne) {
  fs::path dir = TempDir("full");
  // /dev/full can be opened like a normal file but fails each write for lack of space. The path
  // therefore passes the check at the start, and the run ends with 1, not with the 2 of a bad
  // argument.
  RunResult r =
      Launch("--headless --seconds 1 --trace /dev/full --data-dir " + (dir / "d").string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("/dev/full: cannot write the trace (No space left on device)"),
            std::string::npos)
      << r.out;
}

// A file-size limit makes the PNG's writes fail as a full disk would.
TEST(ProgramTest, AWindowedScreenshotThatCannotBeWrittenEndsTheRunWithOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  fs::path dir = TempDir("shotfail");
  const std::string shot = (dir / "shot.png").string();
  // The prefix opens a single quote that the end of args closes, so the whole command runs inside
  // bash. Going over the limit normally kills a process with SIGXFSZ; the trap ignores that
  // signal, exec hands this on to the program, and the write fails with "File too large" instead.
  RunResult r = Launch(
      "--seconds 0.5 --screenshot-at 0.2:" + shot + " --data-dir " + (dir / "d").string() + "'",
      "bash -c 'ulimit -f 64; trap \"\" XFSZ; exec ");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("screenshot could not be written: " + shot + " (File too large)"),
            std::string::npos)
      << r.out;
}

TEST(ProgramTest, AScreenshotAfterTheEndOfTheRunIsWarnedOf) {
  fs::path dir = TempDir("late");
  // A screenshot time that cannot be reached is no mistake in the arguments: the run goes through
  // and ends with 0.
  RunResult r = Launch("--headless --seconds 1 --screenshot-at 5:" + (dir / "s.png").string() +
                       " --data-dir " + (dir / "d").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("warning: --screenshot-at 5 comes after the end of the run (--seconds 1)"),
            std::string::npos)
      << r.out;
}

TEST(ProgramTest, ACrashWritesABacktraceToStderrAndTheLogAndKeepsTheTrace) {
  fs::path dir = TempDir("crash");
  for (const auto& [how, name] : {std::pair{"segv", "SIGSEGV"}, std::pair{"abort", "SIGABRT"}}) {
    // Without this, the log of the first crash could still be there when the second is looked for.
    fs::remove_all(dir / "d");
    RunResult r = Launch("--headless --seconds 1 --data-dir " + (dir / "d").string() + " --trace " +
                             (dir / "t.jsonl").string(),
                         std::string("PURRWAGON_TEST_CRASH=") + how + " ");
    EXPECT_EQ(r.signal, std::string(how) == "segv" ? SIGSEGV : SIGABRT) << r.out;
    // The crash comes after the first frame: its line reached the file, whole.
    const std::string trace = Slurp(dir / "t.jsonl");
    // One newline means one finished line, with nothing lost in a buffer when the process died.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace.substr(0, 200);
    EXPECT_EQ(ReadTrace(dir / "t.jsonl").at(0)["frame"].AsInt(), 0);
    // The same text goes to both places; on stderr the program's name stands before it.
    const std::string header = std::string("error: crashed with ") + name + "; backtrace:\n";
    EXPECT_NE(r.out.find("purrwagon: " + header), std::string::npos) << r.out;
    std::string log = Slurp(dir / "d" / "purrwagon.log");
    size_t at = log.find(header);
    ASSERT_NE(at, std::string::npos) << log;
    // The search starts at the crash header, so a mention of the function earlier in the log does
    // not count.
    EXPECT_NE(log.find("RunApp", at), std::string::npos) << "the frames name the functions\n"
                                                         << log;
  }
}

// Shell that waits (at most 60 s) until `file` holds `lines` lines, however slow the build is.
std::string WaitForLines(const fs::path& file, int lines) {
  // 600 rounds of 0.1 s make the 60 seconds. A file that is not there yet counts as 0 lines. When
  // the time is up the loop simply ends, so the command that follows runs in either case.
  return "for i in $(seq 600); do [ \"$(wc -l < " + file.string() +
         " 2>/dev/null || echo 0)\" -ge " + std::to_string(lines) +
         " ] && break; sleep 0.1; done; ";
}

TEST(ProgramTest, TerminatingARunEndsItAsAQuitWould) {
  fs::path dir = TempDir("term");
  // Bounded, so that a signal ignored fails the test instead of hanging it.
  const int seconds = 20000;
  // The program runs in the background, so the shell can signal it by the process id in $!. It
  // needs its own 2>&1, because the one Launch adds lands on the final wait. That wait returns the
  // program's exit status, which becomes the shell's. Waiting for 10 lines first makes sure the
  // signal meets a run in progress.
  RunResult r =
      Launch("--headless --demo --seconds " + std::to_string(seconds) + " --data-dir " +
             (dir / "d").string() + " --trace " + (dir / "t.jsonl").string() + " 2>&1 & p=$!; " +
             WaitForLines(dir / "t.jsonl", 10) + "kill -TERM $p; wait $p");
  EXPECT_EQ(r.status, 0) << r.out;
  auto frames = ReadTrace(dir / "t.jsonl");  // every line whole
  EXPECT_GT(frames.size(), 1u);
  // A full run would write 20000 * 60 = 1200000 frames. Fewer than half of that shows that the
  // signal ended the run, not its time limit.
  EXPECT_LT(frames.size(), seconds * 60u / 2);
}

TEST(ProgramTest, ADamagedDatabaseIsMovedAsideAndTheGamePlaysOn) {
  fs::path dir = TempDir("damaged");
  fs::create_directories(dir / "d");
  // The file is there but its content is no database, so opening it must fail in a way that a
  // missing file would not.
  std::ofstream(dir / "d" / "purrwagon.db") << "this is not a database, it is a cat";
  RunResult r = Launch("--headless --seconds 0.2 --data-dir " + (dir / "d").string());
  EXPECT_EQ(r.status, 0) << r.out;
  // The damaged file is kept under a new name, not deleted, and the output mentions the error
  // although the run ends with 0.
  EXPECT_TRUE(fs::exists(dir / "d" / "purrwagon.db.damaged-1"));
  EXPECT_NE(r.out.find("error"), std::string::npos);
}

}  // namespace
}  // namespace pw
