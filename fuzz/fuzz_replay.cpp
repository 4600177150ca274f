// Any bytes as the input script of a short headless run of the game, as the program replays one:
// the headless backend feeds the script on the frame clock into whole frames of the real game.
// The first byte picks the scene the run starts in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/App.hpp"
#include "platform/app/FrameClock.hpp"
#include "platform/app/HeadlessBackend.hpp"
#include "platform/app/InputScript.hpp"
#include "platform/app/Options.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"

namespace {

constexpr int kFps = 20;
constexpr int kFrames = 80;  // four seconds of the frame clock

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pw;
  if (size == 0) return 0;
  ScriptParse parse = ParseInputScript(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), "fuzz.txt");
  if (!parse.error.empty()) return 0;
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  Options options;
  options.headless = true;
  options.fps = kFps;
  World world(World::Config{}, db, log);
  InstallPlatform(options, world, db);
  purrwagon::RegisterGame(world);
  world.LoadSceneNow(data[0] % world.SceneCount());
  FrameClock clock;
  HeadlessBackend backend(kFps, std::move(parse.events), clock);
  for (int frame = 0; frame < kFrames && !world.QuitRequested(); ++frame) {
    if (!backend.PollEvents(world)) break;
    const float dt = backend.NextDeltaTime();
    world.Frame(dt);
    clock.Advance(dt);
    world.Events().Clear();
    world.TakeScreenshotRequests();
  }
  return 0;
}
