// Timed sequences as C++20 coroutines.
//
//   Sequence Countdown::Run() { sound->Play(); co_await Wait(1.0f); ShowNext(); }
//
// A sequence is started on a component (Component::StartSequence); its first step runs at once.
// It is owned by that component and destroyed with it, so no step ever resumes on a dead `this`.
// Wait(s) resumes at the first frame whose start time is at least s seconds after the wait
// began, and never in the same frame: Wait(0) resumes on the next frame.
#pragma once

#include <exception>
#include <utility>

#include "platform/core/Coroutine.hpp"

namespace pw {

class Sequence {
 public:
  struct promise_type {
    float waitSeconds = 0;
    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  // Runs the next step; returns the wait it asked for (meaningless once Done()).
  float Resume() {
    handle_.promise().waitSeconds = 0;
    handle_.resume();
    return handle_.done() ? 0.0f : handle_.promise().waitSeconds;
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// co_await Wait(seconds) inside a Sequence.
struct Wait {
  float seconds = 0;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace pw
