// BackgroundTask: work kept off the frame. The desktop runs it on a thread of its own; the
// browser build has no threads, so there it runs on the main thread in slices between frames
// (BackgroundTask::RunSlices, called by the frame loop). The work is a step function, called
// until it returns false; one step should be short (one texture, one clip, one file).
#pragma once

#include <functional>
#include <memory>

namespace pw {

class BackgroundTask {
 public:
  // One slice of the work; true while there is more to do.
  using Step = std::function<bool()>;

  // Starts the work (desktop) or queues it for the coming frames (browser).
  explicit BackgroundTask(Step step);
  ~BackgroundTask();  // Join()
  BackgroundTask(BackgroundTask&&) noexcept;
  BackgroundTask& operator=(BackgroundTask&&) noexcept;
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Returns once the work has finished; in the browser it runs what is left of it now.
  void Join();
  // True once the last step has returned (never blocks).
  bool Done() const;

  // Browser: runs queued steps, oldest task first, until `budgetSeconds` have passed (at least
  // one step while any is queued). Desktop: returns at once. Main thread only.
  static void RunSlices(double budgetSeconds);
  // Tasks not finished yet (browser: queued; desktop: running).
  static int Pending();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace pw
