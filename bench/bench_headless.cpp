// Headless costs: one frame of the play scene with the HUD and five floating labels alive, and a
// whole game run by the real program (wall time and peak memory of the process).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"
#include "scenes/Scenes.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* kLabels[] = {"GUI_IncreaseScore", "GUI_IncreaseScoreSpecial", "GUI_IncreaseTime",
                         "GUI_IncreaseTimeSpecial", "GUI_DecreaseTime"};

void BM_PlaySceneFrameWithHudAndFiveLabels(benchmark::State& state) {
  pw::Log log;
  log.SetEcho(false);
  pw::Database db = pw::Database::InMemory(log);
  pw::World world(pw::World::Config{}, db, log);
  purrwagon::RegisterGame(world);
  purrwagon::GUI_Info::ShowInfo = false;
  world.LoadSceneNow(purrwagon::kPlay);
  for (int i = 0; i < 10; ++i) world.Frame(kDt);
  int frame = 0;
  for (auto _ : state) {
    // Keep five labels alive: each lives one second, so renew them every 50 frames.
    if (frame++ % 50 == 0) {
      state.PauseTiming();
      for (const char* l : kLabels) world.Instantiate(l);
      purrwagon::GUI_Countdown::timeLeft = 60.0f;
      state.ResumeTiming();
    }
    world.Frame(kDt);
    world.Events().Clear();
  }
  state.counters["draws"] = static_cast<double>(world.LastGui().DrawList().size());
}
BENCHMARK(BM_PlaySceneFrameWithHudAndFiveLabels)
    ->ComputeStatistics("median",
                        [](const std::vector<double>& v) {
                          std::vector<double> s = v;
                          std::sort(s.begin(), s.end());
                          return s[s.size() / 2];
                        })
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The real program, as a player's machine runs it: fork, exec, wait, and read the child's peak
// resident memory from the kernel.
void BM_WholeHeadlessGame(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "purrwagon-bench").string();
  double peakMb = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stderr);  // the game's log lines are not the benchmark's output
      execl(PW_BINARY, PW_BINARY, "--headless", "--scene", "2", "--seconds", "62", "--data-dir",
            dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game failed");
  }
  state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
