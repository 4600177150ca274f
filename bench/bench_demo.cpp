// The autopilot as a player: twenty seeded headless games of the play scene with real physics,
// each played to its end or to ten minutes of game time (every catch adds three seconds, so a
// good player's game may never end); the mean score and its spread are the counters, the wall
// time the cost of simulating them. Arg: 0 keyboard, 1 on-screen buttons.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"
#include "scenes/Scenes.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kGames = 20;
constexpr int kFrameLimit = 60 * 60 * 10;  // ten minutes of game time at most

struct Result {
  int score = 0;
  double seconds = 0;
  bool capped = false;  // still going when the time limit came
};

Result PlayOneGame(uint64_t seed, bool touch) {
  pw::Log log;
  log.SetEcho(false);
  pw::Database db = pw::Database::InMemory(log);
  pw::World::Config config;
  config.seed = seed;
  config.demo = true;
  config.touchMode = touch;
  pw::World world(config, db, log);
  pw::PhysicsWorld::Install(world);
  purrwagon::RegisterGame(world);
  purrwagon::GUI_Info::ShowInfo = false;
  world.LoadSceneNow(purrwagon::kPlay);
  // The first frame's start hooks reset the last game's state.
  int frames = 0;
  do {
    world.Frame(kDt);
    world.Events().Clear();
  } while (++frames < kFrameLimit && !purrwagon::GUI_Countdown::GameOver);
  return {purrwagon::GUI_Score::Score, world.Time().time, !purrwagon::GUI_Countdown::GameOver};
}

void BM_AutopilotGames(benchmark::State& state) {
  const bool touch = state.range(0) != 0;
  std::vector<Result> results;
  for (auto _ : state) {
    results.clear();
    for (int g = 0; g < kGames; ++g)
      results.push_back(PlayOneGame(static_cast<uint64_t>(g) + 1, touch));
  }
  double sum = 0, sumSq = 0, seconds = 0;
  int best = 0, worst = 1 << 30, capped = 0;
  for (const Result& r : results) {
    sum += r.score;
    sumSq += static_cast<double>(r.score) * r.score;
    seconds += r.seconds;
    best = std::max(best, r.score);
    worst = std::min(worst, r.score);
    capped += r.capped;
  }
  const double n = static_cast<double>(results.size());
  const double mean = sum / n;
  state.counters["mean_score"] = mean;
  state.counters["score_sd"] = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  state.counters["best"] = best;
  state.counters["worst"] = worst;
  state.counters["mean_game_s"] = seconds / n;
  state.counters["capped"] = capped;
}
BENCHMARK(BM_AutopilotGames)
    ->ArgName("touch")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
