/*
 * Runs timers and coroutine routines for their owning components against the scaled clock. Both
 * live in tables whose slots are reused; a generation tells one use of a slot from the next, so an
 * outdated heap entry or handle no longer matches and is ignored. A co_await ends in one of the
 * wait functions, which files the routine's handle in a heap or list until run_phase or
 * run_end_of_frame takes it out and resumes it. One sequence counter orders entries due at the
 * same time and holds back work added during a phase.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// In seconds: a timer due at 3.0 already fires when the clock reads 2.999995.
constexpr double kTimeTolerance = 1e-5;

// Skips 0 on wrap-around, because RoutineHandle::valid() takes generation 0 to mean no routine.
std::uint32_t next_generation(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

template <class T>
void erase_value(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool same(RoutineHandle a, RoutineHandle b) { return a.slot == b.slot && a.generation == b.generation; }

}  // namespace

Scheduler::~Scheduler() {
  for (auto& r : routines_) {
    if (r.live && r.coro) r.coro.destroy();
  }
}

// ---- Timers ----

std::uint32_t Scheduler::alloc_timer() {
  if (!free_timers_.empty()) {
    const std::uint32_t slot = free_timers_.back();
    free_timers_.pop_back();
    return slot;
  }
  timers_.emplace_back();
  return static_cast<std::uint32_t>(timers_.size() - 1);
}

// `due` is a point on the scaled clock, not a delay. The heap entry carries the new generation,
// which ties it to this use of the slot.
void Scheduler::add_timer(Component& owner, std::string name, double due, double period, std::function<void()> fn,
                          TimerLife life) {
  const std::uint32_t slot = alloc_timer();
  TimerEntry& e = timers_[slot];
  e.owner = &owner;
  e.name = std::move(name);
  e.fn = std::move(fn);
  e.due = due;
  e.period = period;
  e.life = life;
  e.live = true;
  e.generation = next_generation(e.generation);
  owner.timers_.push_back(slot);
  timer_heap_.push({due, seq_++, slot, e.generation});
  ++live_timers_;
}

// The heap entry stays behind, as a priority queue cannot remove from its middle; the changed
// generation makes fire_timers drop it when it surfaces.
void Scheduler::kill_timer(std::uint32_t slot) {
  TimerEntry& e = timers_[slot];
  if (!e.live) return;
  e.live = false;
  e.generation = next_generation(e.generation);
  e.fn = nullptr;
  if (Component* owner = e.owner.get()) erase_value(owner->timers_, slot);
  e.owner.reset();
  free_timers_.push_back(slot);
  --live_timers_;
}

void Scheduler::cancel_timer(Component& owner, std::string_view name) {
  // Iterates over a copy, since kill_timer erases from owner.timers_.
  const auto slots = owner.timers_;
  for (std::uint32_t slot : slots) {
    if (timers_[slot].name == name) kill_timer(slot);
  }
}

void Scheduler::cancel_all_timers(Component& owner) {
  const auto slots = owner.timers_;
  for (std::uint32_t slot : slots) kill_timer(slot);
}

void Scheduler::cancel_deactivated_timers(Component& owner) {
  const auto slots = owner.timers_;
  for (std::uint32_t slot : slots) {
    if (timers_[slot].life == TimerLife::cancelled_by_deactivation) kill_timer(slot);
  }
}

bool Scheduler::has_timer(const Component& owner, std::string_view name) const {
  return std::any_of(owner.timers_.begin(), owner.timers_.end(),
                     [&](std::uint32_t slot) { return timers_[slot].name == name; });
}

bool Scheduler::has_any_timer(const Component& owner) const { return !owner.timers_.empty(); }

void Scheduler::fire_timers(double now, std::uint64_t seq_limit) {
  while (!timer_heap_.empty()) {
    const Due top = timer_heap_.top();
    // Entries numbered from seq_limit on were pushed after the phase began. Without this check a
    // zero-delay timer that adds itself again would keep the loop running forever.
    if (top.at > now || top.seq >= seq_limit) break;
    timer_heap_.pop();
    if (timers_[top.slot].generation != top.generation || !timers_[top.slot].live) continue;
    fire(top.slot, now);
  }
}

void Scheduler::fire(std::uint32_t slot, double now) {
  if (timers_[slot].owner.get() == nullptr) {
    kill_timer(slot);
    return;
  }
  // The callback may cancel or add timers (and so reallocate the table): run it from a local.
  const std::uint32_t gen = timers_[slot].generation;
  std::function<void()> fn = std::move(timers_[slot].fn);
  const double period = timers_[slot].period;
  if (period < 0.0) {
    // Killed before the call, so the callback can add a timer of the same name without finding
    // this one still listed.
    kill_timer(slot);
    if (fn) fn();
    return;
  }
  if (fn) fn();
  TimerEntry& e = timers_[slot];
  // The callback may have cancelled this timer, and the slot may already hold another one; the
  // generation tells them apart.
  if (!e.live || e.generation != gen) return;
  e.fn = std::move(fn);
  // Counting from the due time avoids drift: due 1.0, period 0.5, now 1.02 gives 1.5. After a long
  // frame missed periods are not made up one by one: with now 3.2 the next due time is 3.2, not
  // 1.5.
  e.due = std::max(e.due + period, now);
  timer_heap_.push({e.due, seq_++, slot, e.generation});
}

// ---- Routines ----

std::uint32_t Scheduler::alloc_routine() {
  if (!free_routines_.empty()) {
    const std::uint32_t slot = free_routines_.back();
    free_routines_.pop_back();
    return slot;
  }
  routines_.emplace_back();
  return static_cast<std::uint32_t>(routines_.size() - 1);
}

// Runs the routine at once up to its first suspension, so the returned handle may already belong
// to a finished routine. An empty Routine gives an invalid handle.
RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle coro = routine.release();
  if (!coro) return {};
  const std::uint32_t slot = alloc_routine();
  RoutineEntry& e = routines_[slot];
  e.coro = coro;
  e.owner = &owner;
  e.live = true;
  e.running = false;
  e.stop_requested = false;
  const RoutineHandle h{slot, e.generation};
  // Must be filled in before the first resume, because the awaitables find the scheduler and their
  // own handle through the promise.
  coro.promise().scheduler = this;
  coro.promise().self = h;
  owner.routines_.push_back(h);
  ++live_routines_;
  resume(h);
  return h;
}

bool Scheduler::routine_matches(RoutineHandle h) const {
  return h.valid() && h.slot < routines_.size() && routines_[h.slot].live &&
         routines_[h.slot].generation == h.generation;
}

bool Scheduler::is_running(RoutineHandle h) const { return routine_matches(h); }

void Scheduler::resume(RoutineHandle h) {
  // Waits of a stopped routine are not searched out anywhere; their handles simply fail to match
  // here.
  if (!routine_matches(h)) return;
  if (routines_[h.slot].owner.get() == nullptr) {
    finish_routine(h.slot);
    return;
  }
  routines_[h.slot].running = true;
  Routine::Handle coro = routines_[h.slot].coro;
  coro.resume();
  // The routine may have started others: index again rather than holding a reference.
  RoutineEntry& e = routines_[h.slot];
  e.running = false;
  if (coro.done() || e.stop_requested) finish_routine(h.slot);
}

void Scheduler::finish_routine(std::uint32_t slot) {
  RoutineEntry& e = routines_[slot];
  if (!e.live) return;
  // Taken before the generation moves on, since the owner's list holds the old handle.
  const RoutineHandle h{slot, e.generation};
  e.live = false;
  e.coro.destroy();
  e.coro = {};
  e.generation = next_generation(e.generation);
  if (Component* owner = e.owner.get()) {
    std::erase_if(owner->routines_, [&](RoutineHandle r) { return same(r, h); });
  }
  e.owner.reset();
  free_routines_.push_back(slot);
  --live_routines_;
}

void Scheduler::stop(RoutineHandle h) {
  if (!routine_matches(h)) return;
  RoutineEntry& e = routines_[h.slot];
  if (e.running) {
    // A coroutine must not be destroyed while it executes, so a routine stopping itself runs on to
    // its next suspension and resume() then finishes it.
    e.stop_requested = true;
    return;
  }
  finish_routine(h.slot);
}

void Scheduler::stop_all(Component& owner) {
  const auto handles = owner.routines_;
  for (RoutineHandle h : handles) stop(h);
}

void Scheduler::wait_seconds(RoutineHandle h, float seconds) {
  // Negative waits count as 0. A wait filed during run_phase gets a number past the limit, so even
  // a zero wait lasts until the next phase.
  routine_heap_.push({time_->time() + std::max(0.0F, seconds), seq_++, h.slot, h.generation});
}

void Scheduler::wait_next_frame(RoutineHandle h) { next_frame_.push_back({h, time_->frame_count()}); }
void Scheduler::wait_end_of_frame(RoutineHandle h) { end_of_frame_.push_back(h); }

void Scheduler::wait_operation(RoutineHandle h, std::shared_ptr<OperationState> op) {
  op_waits_.push_back({h, std::move(op)});
}

void Scheduler::resume_routines(double now, std::uint64_t seq_limit) {
  while (!routine_heap_.empty()) {
    const Due top = routine_heap_.top();
    if (top.at > now || top.seq >= seq_limit) break;
    routine_heap_.pop();
    resume({top.slot, top.generation});
  }
  if (!next_frame_.empty()) {
    const std::uint64_t frame = time_->frame_count();
    std::vector<FrameWait> waiting;
    // Swapped out first, because resumed routines may add new waits to next_frame_ while this loop
    // runs.
    waiting.swap(next_frame_);
    for (const FrameWait& w : waiting) {
      // A wait filed at frame count 7 resumes once the count is 8, even if it was filed before
      // this frame's phase.
      if (w.frame < frame) {
        resume(w.routine);
      } else {
        next_frame_.push_back(w);
      }
    }
  }
  if (!op_waits_.empty()) {
    std::vector<OpWait> waiting;
    waiting.swap(op_waits_);
    for (OpWait& w : waiting) {
      if (!routine_matches(w.routine)) continue;
      // A co_awaited Operation without a state never gets here, as await_ready reports it done.
      if (w.op->is_done()) {
        resume(w.routine);
      } else {
        op_waits_.push_back(std::move(w));
      }
    }
  }
}

void Scheduler::run_phase() {
  // Frame lengths are floats: 150 frames of 0.02F fall short of 3 s by a hair.
  const double now = time_->time() + kTimeTolerance;
  // Taken once for both steps, so a wait filed by a timer callback is also held back from
  // resume_routines.
  const std::uint64_t limit = seq_;
  fire_timers(now, limit);
  resume_routines(now, limit);
}

void Scheduler::run_end_of_frame() {
  if (end_of_frame_.empty()) return;
  std::vector<RoutineHandle> waiting;
  // A routine that awaits EndOfFrame again while being resumed joins the emptied list and waits
  // for the next call.
  waiting.swap(end_of_frame_);
  for (RoutineHandle h : waiting) resume(h);
}

// ---- Awaitables ----

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->wait_seconds(h.promise().self, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->wait_next_frame(h.promise().self); }
void EndOfFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->wait_end_of_frame(h.promise().self);
}
void Operation::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->wait_operation(h.promise().self, state_);
}

}  // namespace engine
