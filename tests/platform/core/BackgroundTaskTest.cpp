#include "platform/core/BackgroundTask.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace pw {
namespace {

TEST(BackgroundTask, RunsEveryStepUntilTheWorkSaysItIsDone) {
  std::atomic<int> steps{0};
  BackgroundTask task([&] { return ++steps < 5; });
  task.Join();
  EXPECT_TRUE(task.Done());
  EXPECT_EQ(steps, 5);
  task.Join();  // a second join is harmless
}

TEST(BackgroundTask, DestroyingJoinsAndMovedTasksKeepTheirWork) {
  std::atomic<int> a{0}, b{0};
  {
    std::vector<BackgroundTask> tasks;
    tasks.emplace_back([&] { return ++a < 100; });
    tasks.emplace_back([&] { return ++b < 100; });  // may move the first one
    BackgroundTask moved = std::move(tasks[0]);
    EXPECT_TRUE(tasks[0].Done());  // nothing left behind in the moved-from task
  }
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 100);
  EXPECT_EQ(BackgroundTask::Pending(), 0);
}

}  // namespace
}  // namespace pw
