#include "platform/app/App.hpp"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/BuildId.hpp"
#include "platform/app/CrashReport.hpp"
#include "platform/app/FrameClock.hpp"
#include "platform/app/FrameStats.hpp"
#include "platform/app/HeadlessBackend.hpp"
#include "platform/app/Host.hpp"
#include "platform/app/Options.hpp"
#include "platform/app/QuitSignal.hpp"
#include "platform/app/Replay.hpp"
#include "platform/app/ReplaySession.hpp"
#include "platform/app/ScreenshotFiles.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/app/StoredSettings.hpp"
#include "platform/app/Trace.hpp"
#include "platform/audio/SdlAudio.hpp"
#include "platform/core/HttpClient.hpp"
#include "platform/core/UserText.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "platform/services/OnlineGamesService.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

constexpr const char* kVersion = "1.0.0";
constexpr double kClockEpsilon = 1e-6;  // frame times are floats: 60 of 1/60 s make 1 s

int BadInput(const std::string& message) {
  std::fprintf(stderr, "purrwagon: %s\n", message.c_str());
  return 2;
}

// The scene table comes from the game; a throw-away world tells how many scenes it has.
int CountScenes(const GameRegistration& registerGame) {
  Log quiet;
  quiet.SetEcho(false);
  Database db = Database::InMemory(quiet);
  World probe(World::Config{}, db, quiet);
  registerGame(probe);
  return probe.SceneCount();
}

std::string PrepareDataDir(const Options& o, Log& log) {
  std::string dir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!log.OpenFile((std::filesystem::path(dir) / "purrwagon.log").string()))
    log.Warning(Printable(log.FileError(), 200) + "; logging to the terminal only");
  return dir;
}

// The advertising and games-service clients. Headless runs resolve adverts at once. With a
// leaderboard server (--server, else the text preference "LeaderboardServer") the games service
// is the online one, which keeps its state in `dataDir` and uploads `replay()` with each score;
// a build without network support keeps the local one.
void InstallServices(const Options& o, World& world, Database& db, const std::string& dataDir,
                     std::function<std::string()> replay) {
  LocalAds::Outcome outcome = LocalAds::Outcome::Interactive;
  if (!o.ads.empty())
    LocalAds::ParseOutcome(o.ads, &outcome);
  else if (o.headless)
    outcome = LocalAds::Outcome::Finish;
  world.SetAds(std::make_unique<LocalAds>(world, outcome));
  std::string server = o.server.empty() ? StoredText(db, "LeaderboardServer") : o.server;
  if (!server.empty() && !NetworkAvailable())
    world.Log().Warning("this build has no network support: the leaderboard is the local one");
  if (server.empty() || !NetworkAvailable()) {
    world.SetGames(std::make_unique<LocalGamesService>(world, db, o.player, o.signInFails));
    return;
  }
  OnlineGamesService::Config c;
  c.url = server;
  c.dataDir = dataDir;
  c.playerName = o.player.empty() ? LocalGamesService::SystemUserName() : o.player;
  c.build = BuildId();
  c.replay = std::move(replay);
  world.SetGames(std::make_unique<OnlineGamesService>(world, db, c, MakeHttpClient(server)));
}

}  // namespace

void InstallPlatform(const Options& o, World& world, Database& db, const std::string& dataDir,
                     std::function<std::string()> replay) {
  PhysicsWorld::Install(world);
  world.Automation().SetVelocityProbe([](const SceneObject& obj) {
    const RigidBody* body = obj.Get<RigidBody>();
    return body ? body->Velocity() : Vec3{};
  });
  InstallServices(o, world, db, dataDir, std::move(replay));
}

namespace {

struct Session {
  Options options;
  std::string dataDir;
  std::vector<ScriptEvent> script;
  FrameClock clock;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<ScreenshotFiles> screenshots;
  std::optional<Replay> replay;              // --replay: what the backend plays
  std::unique_ptr<ReplayRecorder> recorder;  // --record, and every online session
  std::function<void(World&)> afterFrame;    // RunReplay's observer
  // Platform work between frames (the sound device being taken), so that what it logs comes
  // before the frame, where a replay records the platform's own lines.
  std::function<void()> betweenFrames;
  FrameStats stats;
  bool screenshotTaken = false;
  bool screenshotFailed = false;
  std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

void Capture(Session& s, World& world, ScreenshotTarget target, int scale) {
  if (!target.file) {
    world.Log().Error(target.error);
    s.screenshotFailed = true;
  } else if (!s.backend->Screenshot(std::move(target.file), Printable(target.path), scale)) {
    world.Log().Error("cannot capture the screen for " + Printable(target.path));
    s.screenshotFailed = true;
  }
}

// The captures asked for this frame: the player's F12, --screenshot-at and the game's. Each
// file is opened now, so that its name is taken before the PNG is written in the background.
void TakeScreenshots(Session& s, World& world) {
  const bool f12 = world.Input().GetKeyDown(Key::F12);
  const bool due = !s.screenshotTaken && s.options.screenshotAt >= 0 &&
                   s.clock.Seconds() + kClockEpsilon >= s.options.screenshotAt;
  auto requests = world.TakeScreenshotRequests();
  if (!f12 && !due && requests.empty()) return;
  s.screenshotTaken = s.screenshotTaken || due;
  if (!s.backend->CanCapture()) {
    world.Log().Warning("cannot write a screenshot: headless runs draw nothing");
    return;
  }
  if (f12) Capture(s, world, s.screenshots->OpenNumbered(), 1);
  if (due) Capture(s, world, s.screenshots->Open(s.options.screenshotPath), 1);
  for (const auto& shot : requests) Capture(s, world, s.screenshots->Open(shot.path), shot.scale);
}

// The game's fullscreen request of this frame goes to the backend; the world learns the
// window's state (F11 changes it too).
void ApplyWindowRequests(Backend& backend, World& world) {
  bool on = false;
  if (world.TakeFullscreenRequest(&on) && on != backend.Fullscreen()) backend.SetFullscreen(on);
  world.NoteFullscreen(backend.Fullscreen());
}

using Clock = std::chrono::steady_clock;

// The end of a run: the screenshots on disk, the trace closed; 1 when either failed.
int Finish(Session& s, World& world) {
  int status = 0;
  if (!s.backend->WaitForScreenshots()) s.screenshotFailed = true;
  if (s.screenshotFailed) status = 1;
  if (s.trace && !s.trace->Close()) {
    world.Log().Error(s.trace->Error());
    status = 1;
  }
  if (s.recorder) s.recorder->Flush();
  if (s.options.stats) std::printf("purrwagon: %s\n", s.stats.Summary().c_str());
  return status;
}

int RunFrames(Session& s, World& world, std::function<void()> afterFirstFrame) {
  const double end = s.options.seconds;
  auto last = Clock::now();
  bool first = true;
  int stoppedWith = 0;  // the exit status when a frame ends the run early
  auto frame = [&] {
    if (end >= 0 && s.clock.Seconds() + kClockEpsilon >= end) return false;
    if (!s.backend->PollEvents(world) || world.QuitRequested() || QuitSignal::Received())
      return false;
    if (s.betweenFrames) s.betweenFrames();
    float dt = s.backend->NextDeltaTime();
    world.Loop().SetSuspended(s.backend->Suspended());
    if (s.recorder) s.recorder->RecordFrame(world, dt, world.Suspended());
    FrameStart start = CaptureFrameStart(world, dt);
    world.Frame(dt, [&] { s.backend->Present(world); });
    s.clock.Advance(dt);
    ApplyWindowRequests(*s.backend, world);
    if (s.trace && !s.trace->Write(start, world)) {
      // The trace is the point of a traced run: without it there is nothing to go on for.
      world.Log().Error(s.trace->Error());
      s.trace.reset();
      stoppedWith = 1;
      return false;
    }
    if (s.afterFrame) s.afterFrame(world);
    world.Events().Clear();
    if (first && !s.options.headless) {
      first = false;
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - s.launched).count();
      world.Log().Info("start-up: first frame presented after " +
                       std::to_string(static_cast<int>(ms)) + " ms");
    }
    if (afterFirstFrame) {
      std::exchange(afterFirstFrame, nullptr)();
      CrashNowIfTestAsks();
    }
    if (!s.replay) TakeScreenshots(s, world);  // a re-play draws nothing and writes nothing
    auto now = Clock::now();
    if (s.options.stats) s.stats.Add(std::chrono::duration<double>(now - last).count());
    last = now;
    return true;
  };
  auto finish = [&] {
    const int status = Finish(s, world);
    return stoppedWith ? stoppedWith : status;
  };
  return RunFrameLoop(frame, finish, s.options.headless);
}

void WarnOfAScreenshotTooLate(const Options& o, Log& log) {
  if (o.screenshotAt < 0 || o.seconds < 0 || o.screenshotAt <= o.seconds + kClockEpsilon) return;
  char times[96];
  std::snprintf(times, sizeof times,
                "--screenshot-at %g comes after the end of the run (--seconds %g)", o.screenshotAt,
                o.seconds);
  log.Warning(std::string(times) + ": no screenshot will be taken");
}

int Run(Session& s, const GameRegistration& registerGame, const GameContent& content) {
  Log log;
  log.SetEcho(!s.afterFrame);
  // A re-play starts from the recorded preferences and touches no data directory.
  if (!s.replay) s.dataDir = PrepareDataDir(s.options, log);
  CrashReport crashReport(log);
  QuitSignal quitSignal;
  WarnOfAScreenshotTooLate(s.options, log);
  s.screenshots = std::make_unique<ScreenshotFiles>(s.dataDir);
  Database db = s.replay ? ReplayDatabase(s.replay->header, log) : Database::Open(s.dataDir, log);
  std::unique_ptr<SdlAudio> audio;
  if (s.replay) {
    s.backend = std::make_unique<ReplayBackend>(std::move(s.replay->frames));
  } else if (s.options.headless) {
    s.backend = std::make_unique<HeadlessBackend>(s.options.fps, std::move(s.script), s.clock);
  } else {
    SdlWindow::Config wc;
    if (s.options.width > 0) wc.width = s.options.width, wc.height = s.options.height;
    wc.fullscreen = s.options.fullscreen;
    wc.fpsCap = s.options.fpsCap;
    wc.textures = content.textures;
    s.backend = OpenWindow(wc, log);
    if (!s.backend) return 1;
  }
  World::Config config;
  config.screenWidth = s.options.width > 0 ? s.options.width : 1920;
  config.screenHeight = s.options.height > 0 ? s.options.height : 1080;
  config.seed = s.options.seed;
  config.touchMode = s.options.touch;
  config.demo = s.options.demo;
  World world(config, db, log);
  if (s.options.renderScale) world.Renderer().OverrideRenderScaleMode(*s.options.renderScale);
  InstallPlatform(s.options, world, db, s.dataDir,
                  [&s] { return s.recorder ? s.recorder->Text() : std::string(); });
  world.NoteFullscreen(s.backend->Fullscreen());
  registerGame(world);
  // An online session records itself: each score goes up with its replay.
  if (!s.options.recordPath.empty() || (world.Games() && world.Games()->UploadsReplays())) {
    s.recorder = std::make_unique<ReplayRecorder>();
    if (!s.recorder->Open(s.options.recordPath, RecordedHeader(s.options, world, db, BuildId()),
                          world.Input().LastDevice()))
      return BadInput(s.recorder->Error());
  }
  world.LoadSceneNow(s.options.scene);
  // The sound device opens on a worker once the first frame is up; between frames the loop looks
  // whether it is ready, so that the frames never wait for it.
  std::unique_ptr<SdlAudioOpening> opening;
  s.betweenFrames = [&] {
    if (opening && opening->TryTake(audio)) {
      world.SetAudio(audio.get());
      opening.reset();
    }
  };
  return RunFrames(s, world, [&] {
    if (s.options.headless) return;
    ClipRegistry clips;
    if (content.clips) content.clips(clips);
    opening = std::make_unique<SdlAudioOpening>(log, std::move(clips));
  });
}

}  // namespace

int64_t RunReplay(Replay replay, const GameRegistration& registerGame,
                  const std::function<void(World&)>& afterFrame) {
  Session s;
  if (!UseReplay(replay.header, BuildId(), CountScenes(registerGame), s.options).empty()) return -1;
  s.replay = std::move(replay);
  int64_t frames = 0;
  s.afterFrame = [&](World& world) {
    ++frames;
    afterFrame(world);
  };
  return Run(s, registerGame, GameContent{}) == 0 ? frames : -1;
}

int RunApp(int argc, char** argv, const GameRegistration& registerGame,
           const GameContent& content) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseOptions(args, CountScenes(registerGame));
  if (!parsed.error.empty()) return BadInput(parsed.error);
  Session s;
  s.options = parsed.options;
  if (s.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (s.options.version) {
    std::printf("purrwagon %s build %s\n", kVersion, BuildId());
    return 0;
  }
  if (!s.options.replayPath.empty()) {
    ReplayParse p = LoadReplay(s.options.replayPath);
    if (!p.error.empty()) return BadInput(p.error);
    if (std::string e = UseReplay(p.replay.header, BuildId(), CountScenes(registerGame), s.options);
        !e.empty())
      return BadInput("--replay: " + e);
    s.replay = std::move(p.replay);
  }
  std::vector<ScriptEvent> script;
  if (!s.options.inputScript.empty() && !s.options.headless)
    return BadInput("--input: input scripts replay only with --headless");
  if (!s.options.inputScript.empty()) {
    ScriptParse p = LoadInputScript(s.options.inputScript);
    if (!p.error.empty()) return BadInput(p.error);
    script = std::move(p.events);
  }
  if (!s.options.screenshotPath.empty())
    if (std::string problem = ScreenshotFiles("").Problem(s.options.screenshotPath);
        !problem.empty())
      return BadInput("--screenshot-at: " + problem);
  if (!s.options.tracePath.empty()) {
    s.trace = std::make_unique<TraceWriter>();
    const auto flush =
        TraceReadWhileRunning() ? TraceWriter::Flush::EveryLine : TraceWriter::Flush::Batched;
    if (!s.trace->Open(s.options.tracePath, flush)) return BadInput(s.trace->Error());
  }
  if (!s.options.headless && !SdlWindow::DisplayAvailable())
    return BadInput("no display to open a window on; run with --headless to play without one");
  s.script = std::move(script);
  try {
    return Run(s, registerGame, content);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "purrwagon: failure while running: %s\n", e.what());
    return 1;
  }
}

}  // namespace pw
