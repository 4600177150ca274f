#include "platform/app/App.hpp"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/FrameStats.hpp"
#include "platform/app/HeadlessBackend.hpp"
#include "platform/app/Options.hpp"
#include "platform/app/Screenshots.hpp"
#include "platform/app/SdlWindow.hpp"
#include "platform/app/Trace.hpp"
#include "platform/audio/SdlAudio.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/LocalGamesService.hpp"

namespace pw {

namespace {

constexpr const char* kVersion = "1.0.0";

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
    log.Warning("cannot write the log file in " + dir + "; logging to the terminal only");
  return dir;
}

// The local advertising and games-service clients. Headless runs resolve adverts at once.
void InstallServices(const Options& o, World& world, Database& db) {
  LocalAds::Outcome outcome = LocalAds::Outcome::Interactive;
  if (!o.ads.empty())
    LocalAds::ParseOutcome(o.ads, &outcome);
  else if (o.headless)
    outcome = LocalAds::Outcome::Finish;
  world.SetAds(std::make_unique<LocalAds>(world, outcome));
  world.SetGames(std::make_unique<LocalGamesService>(world, db, o.player, o.signInFails));
}

struct Session {
  Options options;
  std::string dataDir;
  std::vector<ScriptEvent> script;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<TraceWriter> trace;
  FrameStats stats;
  bool screenshotTaken = false;
  std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// The captures asked for this frame: the game's, the player's F12, and --screenshot-at.
void TakeScreenshots(Session& s, World& world) {
  if (world.Input().GetKeyDown(Key::F12))
    world.RequestScreenshot(NextPlayerScreenshot(s.dataDir), 1);
  if (!s.screenshotTaken && s.options.screenshotAt >= 0 &&
      world.Time().time + 1e-6 >= s.options.screenshotAt) {
    s.screenshotTaken = true;
    world.RequestScreenshot(s.options.screenshotPath, 1);
  }
  for (const auto& shot : world.TakeScreenshotRequests()) {
    std::string path = ResolveScreenshotPath(s.dataDir, shot.path);
    if (path.empty() || !s.backend->Screenshot(path, shot.scale))
      world.Log().Warning("cannot write the screenshot " + shot.path +
                          (s.options.headless ? " (headless runs draw nothing)" : ""));
  }
}

using Clock = std::chrono::steady_clock;

int RunFrames(Session& s, World& world, std::function<void()> afterFirstFrame) {
  const double end = s.options.seconds;
  auto last = Clock::now();
  bool first = true;
  while (true) {
    if (end >= 0 && world.Time().time + 1e-6 >= end) break;
    if (!s.backend->PollEvents(world) || world.QuitRequested()) break;
    float dt = s.backend->NextDeltaTime();
    world.Time().paused = s.backend->Suspended();
    FrameStart start = CaptureFrameStart(world, dt);
    world.Frame(dt, [&] { s.backend->Present(world); });
    if (s.trace) s.trace->Write(FrameRecord(start, world));
    world.Events().Clear();
    if (first && !s.options.headless) {
      first = false;
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - s.launched).count();
      world.Log().Info("start-up: first frame presented after " +
                       std::to_string(static_cast<int>(ms)) + " ms");
    }
    if (afterFirstFrame) std::exchange(afterFirstFrame, nullptr)();
    TakeScreenshots(s, world);
    auto now = Clock::now();
    s.stats.Add(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  if (auto* window = dynamic_cast<SdlWindow*>(s.backend.get())) window->WaitForScreenshots();
  if (s.options.stats) std::printf("purrwagon: %s\n", s.stats.Summary().c_str());
  return 0;
}

int Run(Session& s, const GameRegistration& registerGame) {
  Log log;
  s.dataDir = PrepareDataDir(s.options, log);
  Database db = Database::Open(s.dataDir, log);
  std::unique_ptr<SdlAudio> audio;
  if (s.options.headless) {
    s.backend = std::make_unique<HeadlessBackend>(s.options.fps, std::move(s.script));
  } else {
    SdlWindow::Config wc;
    if (s.options.width > 0) wc.width = s.options.width, wc.height = s.options.height;
    wc.fullscreen = s.options.fullscreen;
    wc.fpsCap = s.options.fpsCap;
    auto window = std::make_unique<SdlWindow>(wc, log);
    if (!window->Ok()) return 1;
    s.backend = std::move(window);
  }
  World::Config config;
  config.screenWidth = s.options.width > 0 ? s.options.width : 1920;
  config.screenHeight = s.options.height > 0 ? s.options.height : 1080;
  config.seed = s.options.seed;
  config.touchMode = s.options.touch;
  config.demo = s.options.demo;
  World world(config, db, log);
  if (s.options.renderScale) world.Renderer().OverrideRenderScaleMode(*s.options.renderScale);
  PhysicsWorld::Install(world);
  world.SetVelocityProbe([](const SceneObject& o) {
    const RigidBody* body = o.Get<RigidBody>();
    return body ? body->Velocity() : Vec3{};
  });
  InstallServices(s.options, world, db);
  registerGame(world);
  world.LoadSceneNow(s.options.scene);
  // The sound device opens on a worker once the first frame is up; each frame looks whether
  // it is ready, so that the frames never wait for it.
  std::unique_ptr<SdlAudioOpening> opening;
  std::function<void()> takeAudio = [&] {
    if (opening->TryTake(audio))
      world.SetAudio(audio.get());
    else
      world.Post(takeAudio);
  };
  return RunFrames(s, world, [&] {
    if (s.options.headless) return;
    opening = std::make_unique<SdlAudioOpening>(log);
    world.Post(takeAudio);
  });
}

}  // namespace

int RunApp(int argc, char** argv, const GameRegistration& registerGame) {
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
    std::printf("purrwagon %s\n", kVersion);
    return 0;
  }
  std::vector<ScriptEvent> script;
  if (!s.options.inputScript.empty() && !s.options.headless)
    return BadInput("--input: input scripts replay only with --headless");
  if (!s.options.inputScript.empty()) {
    ScriptParse p = LoadInputScript(s.options.inputScript);
    if (!p.error.empty()) return BadInput(p.error);
    script = std::move(p.events);
  }
  if (!s.options.tracePath.empty()) {
    s.trace = std::make_unique<TraceWriter>();
    if (!s.trace->Open(s.options.tracePath)) return BadInput(s.trace->Error());
  }
  if (!s.options.headless && !SdlWindow::DisplayAvailable())
    return BadInput("no display to open a window on; run with --headless to play without one");
  s.script = std::move(script);
  try {
    return Run(s, registerGame);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "purrwagon: failure while running: %s\n", e.what());
    return 1;
  }
}

}  // namespace pw
