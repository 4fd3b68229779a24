#pragma once
// Engine timers and routine scheduling of one world. Both run in the frame's timer phase, after
// the per-frame hooks, and count scaled time: at time scale 0 nothing here becomes due.
// Pending work sits in heaps keyed by due time, so a frame costs nothing for timers and
// routines that are not yet due.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Time;

/// Whether a timer keeps running while its object is inactive.
enum class TimerLife { survives_deactivation, cancelled_by_deactivation };

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(&time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Timers. `period` < 0 means once.
  void add_timer(Component& owner, std::string name, double due, double period, std::function<void()> fn,
                 TimerLife life);
  void cancel_timer(Component& owner, std::string_view name);
  void cancel_all_timers(Component& owner);
  void cancel_deactivated_timers(Component& owner);
  [[nodiscard]] bool has_timer(const Component& owner, std::string_view name) const;
  [[nodiscard]] bool has_any_timer(const Component& owner) const;

  // Routines.
  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stop_all(Component& owner);
  [[nodiscard]] bool is_running(RoutineHandle handle) const;

  /// Fires due timers and resumes due routines, by the scaled clock.
  void run_phase();
  /// Resumes routines that wait for the end of the frame.
  void run_end_of_frame();

  [[nodiscard]] std::size_t pending_timers() const { return live_timers_; }
  [[nodiscard]] std::size_t live_routines() const { return live_routines_; }

  // Used by the awaitables.
  void wait_seconds(RoutineHandle h, float seconds);
  void wait_next_frame(RoutineHandle h);
  void wait_end_of_frame(RoutineHandle h);
  void wait_operation(RoutineHandle h, std::shared_ptr<OperationState> op);

 private:
  struct TimerEntry {
    Ref<Component> owner;
    std::string name;
    std::function<void()> fn;
    double due = 0.0;
    double period = -1.0;
    std::uint32_t generation = 0;
    TimerLife life = TimerLife::survives_deactivation;
    bool live = false;
  };
  struct RoutineEntry {
    Routine::Handle coro;
    Ref<Component> owner;
    std::uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stop_requested = false;
  };
  struct Due {
    double at;
    std::uint64_t seq;
    std::uint32_t slot;
    std::uint32_t generation;
    bool operator>(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
  };
  using DueHeap = std::priority_queue<Due, std::vector<Due>, std::greater<>>;
  struct OpWait {
    RoutineHandle routine;
    std::shared_ptr<OperationState> op;
  };

  void fire_timers(double now, std::uint64_t seq_limit);
  void fire(std::uint32_t slot, double now);
  void resume_routines(double now, std::uint64_t seq_limit);
  void resume(RoutineHandle h);
  void finish_routine(std::uint32_t slot);
  void kill_timer(std::uint32_t slot);
  [[nodiscard]] bool routine_matches(RoutineHandle h) const;
  std::uint32_t alloc_timer();
  std::uint32_t alloc_routine();

  std::vector<TimerEntry> timers_;
  std::vector<std::uint32_t> free_timers_;
  DueHeap timer_heap_;
  std::vector<RoutineEntry> routines_;
  std::vector<std::uint32_t> free_routines_;
  DueHeap routine_heap_;
  struct FrameWait {
    RoutineHandle routine;
    std::uint64_t frame;
  };
  std::vector<FrameWait> next_frame_;
  std::vector<RoutineHandle> end_of_frame_;
  std::vector<OpWait> op_waits_;
  const Time* time_;
  std::uint64_t seq_ = 0;
  std::size_t live_timers_ = 0;
  std::size_t live_routines_ = 0;
};

}  // namespace engine
