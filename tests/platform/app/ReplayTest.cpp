// Replays: the parser on good and bad files, and the real program recording a session and playing
// it back to the same trace, headless, with touches and in a real window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ReadFile.hpp"
#include "platform/app/BuildId.hpp"
#include "platform/app/Options.hpp"
#include "platform/app/Replay.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Log.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

using testutil::Slurp;

// Runs the program through the shell and returns the raw wait status from std::system, not the
// exit code. Zero still means a normal exit with code 0; any other code has to be unpacked with
// WEXITSTATUS. The arguments are pasted in unquoted, and a prefix must end in a space, as "timeout
// 60 " does.
int Launch(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + PW_BINARY + " " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// Gives each test a scratch folder named after the test and the process, so tests running in
// parallel processes never share a recording or a trace.
class ReplayProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("purrwagon-replay-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    // Process ids come round again, so a folder left by a run that crashed before TearDown could
    // still be here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Records a session with these flags, re-plays it, and expects the two traces to be the same.
  void ExpectSameTraceAgain(const std::string& flags, const std::string& prefix = "") {
    // A failed ASSERT leaves only this helper, so the calling test carries on with whatever files
    // there are.
    ASSERT_EQ(Launch(flags + " --trace " + P("a.jsonl") + " --record " + P("r.txt") +
                         " --data-dir " + P("d"),
                     prefix),
              0);
    // None of the recording's flags are repeated: scene, seed, screen and touch mode have to come
    // out of r.txt, or the traces drift apart.
    ASSERT_EQ(Launch("--replay " + P("r.txt") + " --trace " + P("b.jsonl")), 0);
    std::string a = Slurp(dir / "a.jsonl"), b = Slurp(dir / "b.jsonl");
    // Two empty or cut-off traces would also be equal, so the comparison counts only once there is
    // a real amount of text.
    ASSERT_GT(a.size(), 1000u);
    // Compared as a bool because EXPECT_EQ would print both whole traces on a failure.
    EXPECT_TRUE(a == b) << "the re-played trace differs from the recorded run's";
  }
  std::string P(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(ReplayProgramTest, AHeadlessGameReplaysToTheSameTraceInUnder200KB) {
  ExpectSameTraceAgain("--headless --scene 2 --seconds 63 --demo --seed 7");
  // 204,800 bytes over 3,780 frames leaves about 54 bytes a frame, header included.
  EXPECT_LE(fs::file_size(dir / "r.txt"), 200u * 1024u);
  ReplayParse p = ParseReplay(Slurp(dir / "r.txt"));
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.replay.header.seed, 7u);
  EXPECT_EQ(p.replay.header.build, BuildId());
  // A headless run steps exactly 60 frames for each second asked for, so 63 seconds give 3,780
  // frames whatever the machine's speed.
  EXPECT_EQ(p.replay.frames.size(), 63u * 60u);
}

TEST_F(ReplayProgramTest, ATouchSessionReplaysToTheSameTrace) {
  // Each script line is a time in seconds, an action and its arguments. The temporary stream
  // closes at the end of this statement, so the script is on disk before the program starts.
  std::ofstream(dir / "s.txt") << "0.5 touch_down 1 100 900\n2.0 touch_move 1 130 905\n"
                                  "3.0 touch_up 1 130 905\n3.5 tap 1800 950\n4 key_down up\n";
  ExpectSameTraceAgain("--headless --touch --scene 2 --seconds 8 --screen 1600x900 --input " +
                       P("s.txt"));
  // The script's touch_down 1 100 900 must appear as a frame token: finger 1 going down at x 100,
  // y 900.
  EXPECT_NE(Slurp(dir / "r.txt").find(" t+1,100,900"), std::string::npos);
}

TEST_F(ReplayProgramTest, AWindowedSessionWithItsVaryingFrameTimesReplaysToTheSameTrace) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the CI runs this under xvfb-run)";
  // --seconds counts frames, so a window that loses the focus (and pauses the game) ends in 4 s
  // all the same; the timeout only turns a hang into a failure.
  ExpectSameTraceAgain("--scene 2 --seconds 4 --demo --fps-cap 0", "timeout 60 ");
  // Real frame times vary, and the platform's own messages between frames come along.
  std::string r = Slurp(dir / "r.txt");
  EXPECT_NE(r.find("start-up: first frame"), std::string::npos);
}

// The pause screen stops game time while the frames go on; a finger that goes down and up between
// two frames is held back a frame by the input, which the re-play must not see twice.
TEST_F(ReplayProgramTest, APauseAndAQuickTapReplayToTheSameTrace) {
  // The pause lasts from 1.0 to 3.0, so 5 seconds of frames hold about 3 seconds of game time; the
  // limit of 3.5 below leaves some slack. The touch goes down and up at the same moment, 4.0, so
  // both fall between the same two frames.
  std::ofstream(dir / "s.txt") << "1.0 key_down p\n1.1 key_up p\n3.0 key_down escape\n"
                                  "3.1 key_up escape\n4.0 touch_down 0 1500 950\n"
                                  "4.0 touch_up 0 1500 950\n";
  ExpectSameTraceAgain("--headless --touch --scene 2 --seconds 5 --input " + P("s.txt"));
  std::istringstream trace(Slurp(dir / "a.jsonl"));
  // The trace holds one JSON object a line, and after the loop last holds the final frame.
  std::string line, last;
  while (std::getline(trace, line)) last = line;
  std::string err;
  Json frame = Json::Parse(last, &err);
  ASSERT_TRUE(err.empty()) << err;
  EXPECT_LT(frame["t"].AsNumber(), 3.5) << "two seconds on the pause screen are no game time";
  std::string r = Slurp(dir / "r.txt");
  // The first and the last match are at the same place, so there is no second one.
  EXPECT_EQ(r.find(" t+0,1500,950"), r.rfind(" t+0,1500,950")) << "the tap is recorded once";
}

// Gamepad buttons arrive as keys from the gamepad, and the prompts follow the last device: both
// go into the replay and come out of it the same.
TEST(ReplayRecorderTest, GamepadKeysAndTheLastDeviceComeBackInTheReplay) {
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  World recorded(World::Config{}, db, log);
  ReplayHeader header;
  header.build = BuildId();
  ReplayRecorder recorder;
  ASSERT_TRUE(recorder.Open("", header, recorded.Input().LastDevice()));
  // The order matters: the gamepad presses first and the keyboard last, so the frame ends with the
  // keyboard as the last device although it holds keys from both.
  recorded.Input().KeyDown(Key::Space, InputDevice::Gamepad);
  recorded.Input().KeyDown(Key::Left);
  // Recorded while the presses are still pending, before BeginFrame takes them up. Recording after
  // it would miss them.
  recorder.RecordFrame(recorded, 0.02f, false);
  recorded.Input().BeginFrame(0.02f, 1920, 1080);
  recorded.Input().SetLastDevice(InputDevice::Touch);  // not by a press: only the token says so
  recorder.RecordFrame(recorded, 0.02f, false);
  // The newline in the pattern shows that no device token follows: the keys' own k and g prefixes
  // already tell the device.
  EXPECT_NE(recorder.Text().find(" g+space k+left\n"), std::string::npos) << recorder.Text();
  EXPECT_NE(recorder.Text().find(" d=touch"), std::string::npos) << recorder.Text();

  ReplayParse p = ParseReplay(recorder.Text());
  ASSERT_TRUE(p.error.empty()) << p.error;
  World replayed(World::Config{}, db, log);
  // The frames are moved out, so p.replay.frames must not be used after this.
  ReplayBackend backend(std::move(p.replay.frames));
  // One PollEvents hands over one recorded frame. Its presses wait in PendingKeys, where their
  // order and device can be checked before BeginFrame.
  ASSERT_TRUE(backend.PollEvents(replayed));
  const auto& keys = replayed.Input().PendingKeys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].from, InputDevice::Gamepad);
  EXPECT_EQ(keys[1].from, InputDevice::Keyboard);
  replayed.Input().BeginFrame(0.02f, 1920, 1080);
  EXPECT_EQ(replayed.Input().LastDevice(), InputDevice::Keyboard);
  // The second frame has no keys, so only its d=touch token can change the device here.
  ASSERT_TRUE(backend.PollEvents(replayed));
  EXPECT_EQ(replayed.Input().LastDevice(), InputDevice::Touch);
}

TEST_F(ReplayProgramTest, AReplayOfAnotherBuildIsRefused) {
  std::ofstream(dir / "r.txt")
      << R"({"replay":1,"build":"0000000000000000","seed":1,"scene":2,"screen":[64,64],)"
      << R"("touch":false,"demo":false,"ads":"finish","player":"a","signin_fails":false,)"
      << R"("prefs":{}})"
      << "\n0.016666668\n";
  // system() packs the exit code into a wait status, so a plain comparison with 2 would fail.
  EXPECT_EQ(WEXITSTATUS(Launch("--replay " + P("r.txt"))), 2);
}

TEST(ReplayParseTest, BadLinesAreNamedAndGoodOnesRead) {
  const std::string header =
      R"({"replay":1,"build":"abc123","seed":3,"scene":1,"screen":[800,600],"touch":true,)"
      R"("demo":false,"ads":"skip","player":"ana","signin_fails":false,"prefs":{"BestScore":12}})";
  // A frame line starts with its time step. Then k and g are keyboard and gamepad keys, + down and
  // - up; t is a touch with id, x and y; h an axis, s the screen size, d the last device, and p
  // alone a paused frame.
  ReplayParse good =
      ParseReplay(header + "\n0.02 k+space g-up t+2,1.5,-3 h=-1 s=640x480 d=gamepad p\n0.5e-1\n");
  ASSERT_TRUE(good.error.empty()) << good.error;
  ASSERT_EQ(good.replay.frames.size(), 2u);
  const ReplayFrame& f = good.replay.frames[0];
  EXPECT_FLOAT_EQ(f.dt, 0.02f);
  EXPECT_TRUE(f.paused);
  EXPECT_EQ(f.width, 640);
  ASSERT_EQ(f.keys.size(), 2u);
  EXPECT_EQ(f.keys[0].key, Key::Space);
  EXPECT_EQ(f.keys[0].from, InputDevice::Keyboard);
  EXPECT_EQ(f.keys[1].key, Key::Up);
  EXPECT_FALSE(f.keys[1].down);
  EXPECT_EQ(f.keys[1].from, InputDevice::Gamepad);
  EXPECT_EQ(f.device, InputDevice::Gamepad);
  // A frame without a d= token leaves the device unset, which is different from naming the
  // keyboard.
  EXPECT_FALSE(good.replay.frames[1].device.has_value());
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].id, 2);
  EXPECT_FLOAT_EQ(f.touches[0].y, -3.0f);
  EXPECT_EQ(f.axisH, -1.0f);
  EXPECT_EQ(good.replay.header.prefs.size(), 1u);

  const std::pair<std::string, const char*> bad[] = {
      {"", "line 0"},
      {"not json\n", "line 1"},
      {R"({"replay":2})", "line 1"},
      {header + "\nabc\n", "line 2: bad time step"},
      {header + "\n0.02\n-0.01\n", "line 3: bad time step"},
      {header + "\n9\n", "bad time step"},
      {header + "\nnan\n", "bad time step"},
      {header + "\n0.02 k+meow\n", "unknown key"},
      {header + "\n0.02 g+\n", "unknown key"},
      {header + "\n0.02 d=mouse\n", "unknown device"},
      {header + "\n0.02 t+10,1,1\n", "bad touch"},
      {header + "\n0.02 t+1,1\n", "bad touch"},
      {header + "\n0.02 t+1,inf,1\n", "bad touch"},
      {header + "\n0.02 h=2\n", "bad axis"},
      {header + "\n0.02 s=0x5\n", "bad screen size"},
      {header + "\n0.02 zap\n", "unknown input"},
      {header + "\n0.02 |{oops\n", "bad events"},
  };
  for (const auto& [text, expected] : bad) {
    ReplayParse p = ParseReplay(text);
    EXPECT_NE(p.error.find(expected), std::string::npos) << text << " → " << p.error;
    EXPECT_TRUE(p.replay.frames.empty());
  }
  ReplayLimits limits;
  // The limit runs over the whole replay, not each frame: two key events fit in the first frame,
  // and the third, a frame later, is one too many.
  limits.maxEvents = 2;
  EXPECT_NE(ParseReplay(header + "\n0.02 k+a k-a\n0.02 k+b\n", limits).error.find("more than 2"),
            std::string::npos);
}

TEST(ReplayOptionsTest, RecordReplayAndServerTakeGoodValuesOnly) {
  ParseResult good = ParseOptions({"--record", "r.txt", "--server", "http://127.0.0.1:8081"}, 3);
  EXPECT_TRUE(good.error.empty()) << good.error;
  EXPECT_EQ(good.options.recordPath, "r.txt");
  EXPECT_EQ(good.options.server, "http://127.0.0.1:8081");
  // In turn: no value, an empty value, a scheme that is not accepted, and an address without a
  // host. Each error has to name the option at fault, which is args[0].
  const std::vector<std::string> bad[] = {
      {"--record"}, {"--replay", ""}, {"--server", "ftp://x"}, {"--server", "http://"}};
  for (const auto& args : bad) {
    ParseResult r = ParseOptions(args, 3);
    EXPECT_NE(r.error.find(args[0]), std::string::npos) << args[0] << ": " << r.error;
  }
}

}  // namespace
}  // namespace pw
