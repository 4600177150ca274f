// What --trace costs: the same seeded headless game (the play scene, the autopilot driving, 62
// seconds) run by the real program with and without a trace, alternating, each run's CPU time
// (user + system) read from the kernel. Prints the median of the runs' ratios, and the time one
// frame's line takes in the process; fails (exit 1) when the trace costs more than a quarter on
// top of the game.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hud/GUI_Info.hpp"
#include "platform/app/Trace.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"
#include "scenes/Scenes.hpp"

namespace {

constexpr int kRuns = 7;
constexpr double kMaxRatio = 1.25;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 62 * 60;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// CPU seconds of one run of the program; negative when it failed.
double RunGame(const std::string& dir, const std::string& trace) {
  std::filesystem::remove_all(dir);
  const pid_t pid = fork();
  if (pid == 0) {
    // The game's log lines are not the benchmark's output.
    if (!freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<const char*> args = {PW_BINARY, "--headless", "--scene",   "2",
                                     "--seed",  "3",          "--seconds", "62",
                                     "--demo",  "--data-dir", dir.c_str()};
    if (!trace.empty()) {
      args.push_back("--trace");
      args.push_back(trace.c_str());
    }
    args.push_back(nullptr);
    execv(PW_BINARY, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Microseconds that one frame's line takes to write, against a frame of the game itself.
void LineCost() {
  pw::Log log;
  log.SetEcho(false);
  pw::Database db = pw::Database::InMemory(log);
  pw::World::Config config;
  config.seed = 3;
  config.demo = true;
  pw::World world(config, db, log);
  pw::PhysicsWorld::Install(world);
  purrwagon::RegisterGame(world);
  purrwagon::GUI_Info::ShowInfo = false;
  world.LoadSceneNow(purrwagon::kPlay);
  using Clock = std::chrono::steady_clock;
  Clock::duration game{}, trace{};
  std::string line;
  size_t bytes = 0;
  for (int i = 0; i < kFrames; ++i) {
    const pw::FrameStart start = pw::CaptureFrameStart(world, kDt);
    const auto t0 = Clock::now();
    world.Frame(kDt);
    const auto t1 = Clock::now();
    line.clear();
    pw::AppendFrameRecord(start, world, line);
    const auto t2 = Clock::now();
    world.Events().Clear();
    game += t1 - t0;
    trace += t2 - t1;
    bytes += line.size() + 1;
  }
  auto us = [](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / kFrames;
  };
  std::printf("per frame: game %.1f us, its trace line %.1f us (%.0f bytes)\n", us(game), us(trace),
              static_cast<double>(bytes) / kFrames);
}

}  // namespace

int main() {
  const auto tmp = std::filesystem::temp_directory_path() / "purrwagon-bench-trace";
  std::filesystem::create_directories(tmp);
  const std::string dir = (tmp / "data").string(), trace = (tmp / "trace.jsonl").string();
  LineCost();
  std::vector<double> ratios, plain, traced;
  for (int i = 0; i < kRuns; ++i) {
    const double without = RunGame(dir, ""), with = RunGame(dir, trace);
    if (without <= 0 || with <= 0) {
      std::fprintf(stderr, "bench_trace: the game failed\n");
      return 1;
    }
    plain.push_back(without);
    traced.push_back(with);
    ratios.push_back(with / without);
  }
  std::filesystem::remove_all(tmp);
  const double ratio = Median(ratios);
  std::printf(
      "a 62 s headless game: %.3f s CPU without the trace, %.3f s with it (medians of %d)\n",
      Median(plain), Median(traced), kRuns);
  std::printf("trace_overhead_ratio %.3f (at most %.2f)\n", ratio, kMaxRatio);
  if (ratio > kMaxRatio) {
    std::fprintf(stderr,
                 "bench_trace: --trace costs %.0f %% on top of the game, more than %.0f %%\n",
                 (ratio - 1) * 100, (kMaxRatio - 1) * 100);
    return 1;
  }
  return 0;
}
