// The browser's background tasks: no threads, so the frame loop runs their steps on the main
// thread between frames, within a time budget, and Join runs the rest at once.
#include "platform/core/BackgroundTask.hpp"

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <utility>

namespace pw {

struct BackgroundTask::State {
  Step step;
  bool done = false;
  // Runs one step; false once the work is over.
  bool RunStep() {
    if (!done && !step()) {
      done = true;
      step = nullptr;  // lets go of what the work held
    }
    return !done;
  }
};

namespace {
std::deque<std::shared_ptr<BackgroundTask::State>>& Queue() {
  static std::deque<std::shared_ptr<BackgroundTask::State>> queue;
  return queue;
}
}  // namespace

BackgroundTask::BackgroundTask(Step step) : state_(std::make_shared<State>()) {
  state_->step = std::move(step);
  Queue().push_back(state_);
}

BackgroundTask::~BackgroundTask() {
  Join();
}

BackgroundTask::BackgroundTask(BackgroundTask&&) noexcept = default;

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    Join();
    state_ = std::move(other.state_);
  }
  return *this;
}

void BackgroundTask::Join() {
  if (!state_) return;
  while (state_->RunStep()) {
  }
  auto& queue = Queue();
  queue.erase(std::remove(queue.begin(), queue.end(), state_), queue.end());
}

bool BackgroundTask::Done() const {
  return !state_ || state_->done;
}

void BackgroundTask::RunSlices(double budgetSeconds) {
  auto& queue = Queue();
  const double end = emscripten_get_now() + budgetSeconds * 1000.0;
  while (!queue.empty()) {
    // The step may start or join other tasks: hold it, not the queue's slot.
    std::shared_ptr<State> task = queue.front();
    if (!task->RunStep()) queue.erase(std::remove(queue.begin(), queue.end(), task), queue.end());
    if (emscripten_get_now() >= end) break;
  }
}

int BackgroundTask::Pending() {
  return static_cast<int>(Queue().size());
}

}  // namespace pw
