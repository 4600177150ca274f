// The desktop's background tasks: one thread each.
#include "platform/core/BackgroundTask.hpp"

#include <atomic>
#include <thread>
#include <utility>

namespace pw {

namespace {
std::atomic<int> running{0};
}  // namespace

struct BackgroundTask::State {
  std::thread thread;
  std::atomic<bool> done{false};
};

BackgroundTask::BackgroundTask(Step step) : state_(std::make_shared<State>()) {
  // Counted before the thread exists, so its decrement cannot come first.
  ++running;
  // The thread holds a plain pointer to the heap state, whose address survives moves of the task;
  // Join in the destructor keeps it alive long enough.
  state_->thread = std::thread([state = state_.get(), step = std::move(step)] {
    while (step()) {
    }
    state->done = true;
    --running;
  });
}

BackgroundTask::~BackgroundTask() {
  Join();
}

BackgroundTask::BackgroundTask(BackgroundTask&&) noexcept = default;

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    // Our old thread must be joined before its state goes: destroying a joinable std::thread ends
    // the program.
    Join();
    state_ = std::move(other.state_);
  }
  return *this;
}

void BackgroundTask::Join() {
  if (state_ && state_->thread.joinable()) state_->thread.join();
}

bool BackgroundTask::Done() const {
  return !state_ || state_->done;
}

void BackgroundTask::RunSlices(double) {}

int BackgroundTask::Pending() {
  return running;
}

}  // namespace pw
