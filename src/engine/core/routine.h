#pragma once
// Resumable routines as C++20 coroutines. A routine is a function returning `Routine` that
// co_awaits `WaitSeconds`, `NextFrame`, `EndOfFrame` or an `Operation`. Routines run on the main
// thread and are advanced once per frame by the world's scheduler; waits count scaled time.
//
//   engine::Routine fade(Panel& p) {
//     p.show();
//     co_await engine::WaitSeconds{1.0F};
//     p.hide();
//   }
//   component.start_routine(fade(panel));

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/compat.h"

namespace engine {

class Scheduler;

/// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  [[nodiscard]] bool valid() const { return generation != 0; }
};

class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    RoutineHandle self;
    Routine get_return_object() { return Routine{compat::coroutine_handle<promise_type>::from_promise(*this)}; }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to a scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Shared state of something that completes later (a download, a scene load).
class OperationState {
 public:
  virtual ~OperationState() = default;
  [[nodiscard]] bool is_done() const { return done_; }
  void complete() { done_ = true; }

 private:
  bool done_ = false;
};

/// Awaitable handle to an `OperationState`; the routine resumes in the first routine phase
/// after the operation completed.
class Operation {
 public:
  Operation() = default;
  explicit Operation(std::shared_ptr<OperationState> state) : state_(std::move(state)) {}
  [[nodiscard]] bool is_done() const { return !state_ || state_->is_done(); }
  [[nodiscard]] const std::shared_ptr<OperationState>& state() const { return state_; }

  bool await_ready() const noexcept { return is_done(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<OperationState> state_;
};

/// Waits the given scaled seconds (at least until the next frame).
struct WaitSeconds {
  float seconds = 0.0F;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering and GUI.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
