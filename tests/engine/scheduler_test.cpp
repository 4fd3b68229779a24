/*
 * Exercises the timers and coroutines that a component can start, by moving a World's clock
 * forward and reading the order of strings they leave in a list. Both belong to the component that
 * started them, so the tests also check what happens when its object is deactivated or destroyed,
 * when the component is disabled, when game time stands still, and when a callback or routine
 * cancels itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::TimerLife;
using engine::World;

struct Host final : Component {};

// obj is initialised from w and host from obj, so these members must stay in this order.
struct SchedulerTest : ::testing::Test {
  World w;
  GameObject& obj = w.create_object("host");
  Host& host = obj.add_component<Host>();
  std::vector<std::string> fired;
  // The callback owns its copy of the string, since it runs long after the call that made it.
  auto note(std::string s) {
    return [this, s = std::move(s)] { fired.push_back(s); };
  }
};

TEST_F(SchedulerTest, OnceTimerFiresAfterDelayAndIsNoLongerPending) {
  host.invoke("LoadingOff", 3.0F, note("LoadingOff"));
  EXPECT_TRUE(host.is_invoking("LoadingOff"));
  w.run_seconds(2.98F);
  EXPECT_TRUE(fired.empty());
  // Brings the total to the 3 second delay, and the timer must fire on reaching it.
  w.run_seconds(0.02F);
  EXPECT_EQ(fired, (std::vector<std::string>{"LoadingOff"}));
  EXPECT_FALSE(host.is_invoking("LoadingOff"));
}

TEST_F(SchedulerTest, CancelByNameLeavesOthers) {
  host.invoke("a", 1.0F, note("a"));
  host.invoke("b", 1.0F, note("b"));
  host.cancel_invoke("a");
  w.run_seconds(1.1F);
  EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

TEST_F(SchedulerTest, RepeatingTimerAndTimeScaleZero) {
  host.invoke_repeating("tick", 0.5F, 0.5F, note("tick"));
  // Firings fall at 0.5 and 1.0. The frozen 10 seconds add nothing, and the later half second
  // passes 1.5 for the third.
  w.run_seconds(1.01F);
  EXPECT_EQ(fired.size(), 2U);
  w.time().set_time_scale(0.0F);
  w.run_seconds(10.0F);
  EXPECT_EQ(fired.size(), 2U);
  w.time().set_time_scale(1.0F);
  w.run_seconds(0.5F);
  EXPECT_EQ(fired.size(), 3U);
  host.cancel_invoke();
  w.run_seconds(2.0F);
  EXPECT_EQ(fired.size(), 3U);
}

TEST_F(SchedulerTest, DeactivationKeepsOrCancelsByChoice) {
  host.invoke("crash", 1.0F, note("crash"), TimerLife::survives_deactivation);
  host.invoke("mover", 1.0F, note("mover"), TimerLife::cancelled_by_deactivation);
  obj.set_active(false);
  // The cancellation happens on deactivation itself, not when the timer would have come due.
  EXPECT_FALSE(host.is_invoking("mover"));
  w.run_seconds(1.1F);
  EXPECT_EQ(fired, (std::vector<std::string>{"crash"}));
}

TEST_F(SchedulerTest, DestroyedOwnerNeverFires) {
  host.invoke("late", 0.1F, note("late"));
  w.destroy(obj);
  w.run_seconds(1.0F);
  EXPECT_TRUE(fired.empty());
}

// The timer list changes while it is being run: the repeating timer removes itself, so "self"
// appears once, and a zero-delay timer is added.
TEST_F(SchedulerTest, CallbackMayCancelAndScheduleTimers) {
  host.invoke_repeating("self", 0.1F, 0.1F, [this] {
    fired.push_back("self");
    host.cancel_invoke("self");
    host.invoke("next", 0.0F, note("next"));
  });
  w.run_seconds(1.0F);
  EXPECT_EQ(fired, (std::vector<std::string>{"self", "next"}));
}

// The routine keeps a reference to out across its waits, so the list must outlive it.
Routine steps(std::vector<std::string>& out) {
  out.push_back("begin");
  co_await engine::WaitSeconds{1.0F};
  out.push_back("after 1s");
  co_await engine::NextFrame{};
  out.push_back("next frame");
  co_await engine::EndOfFrame{};
  out.push_back("end of frame");
}

TEST_F(SchedulerTest, RoutineRunsToFirstWaitAtOnceAndResumesInOrder) {
  host.start_routine(steps(fired));
  EXPECT_EQ(fired, (std::vector<std::string>{"begin"}));
  w.run_seconds(0.98F);
  EXPECT_EQ(fired.size(), 1U);
  w.step_frame(0.02F);
  EXPECT_EQ(fired.back(), "after 1s");
  w.step_frame(0.02F);
  // One frame yields two entries, because the end-of-frame wait finishes within the frame that
  // resumed the routine.
  EXPECT_EQ(fired, (std::vector<std::string>{"begin", "after 1s", "next frame", "end of frame"}));
}

TEST_F(SchedulerTest, RoutineWaitHoldsAtTimeScaleZero) {
  host.start_routine(steps(fired));
  w.time().set_time_scale(0.0F);
  w.run_seconds(5.0F);
  EXPECT_EQ(fired.size(), 1U);
  w.time().set_time_scale(1.0F);
  w.run_seconds(1.1F);
  EXPECT_EQ(fired.size(), 4U);
}

TEST_F(SchedulerTest, RoutinesStopOnDeactivationAndDestruction) {
  const auto h = host.start_routine(steps(fired));
  EXPECT_TRUE(w.scheduler().is_running(h));
  obj.set_active(false);
  EXPECT_FALSE(w.scheduler().is_running(h));
  // Reactivating does not bring the routine back; "begin" remains the sole entry.
  obj.set_active(true);
  w.run_seconds(2.0F);
  EXPECT_EQ(fired.size(), 1U);

  host.start_routine(steps(fired));
  w.destroy(obj);
  w.run_seconds(2.0F);
  // The second entry is the "begin" of the second routine, which ran at once on starting.
  EXPECT_EQ(fired.size(), 2U);
  EXPECT_EQ(w.scheduler().live_routines(), 0U);
}

TEST_F(SchedulerTest, RoutineRefusedOnInactiveObject) {
  obj.set_active(false);
  // Creating the routine does not run its body, so a refused start leaves the list empty.
  EXPECT_FALSE(host.start_routine(steps(fired)).valid());
  EXPECT_TRUE(fired.empty());
}

Routine stops_itself(Host& h, std::vector<std::string>& out) {
  out.push_back("a");
  // Stopping does not cut off the code that is running; the routine goes on to its next wait and
  // is never resumed.
  h.stop_all_routines();
  co_await engine::NextFrame{};
  out.push_back("never");
}

TEST_F(SchedulerTest, RoutineStoppingItselfEndsAtItsWait) {
  host.start_routine(stops_itself(host, fired));
  w.run_seconds(0.1F);
  EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
  EXPECT_EQ(w.scheduler().live_routines(), 0U);
}

// op is taken by value so that the routine holds its own copy after the caller's temporary is
// gone.
Routine waits_for(engine::Operation op, std::vector<std::string>& out) {
  co_await op;
  out.push_back("done");
}

TEST_F(SchedulerTest, OperationResumesRoutineInTheFrameAfterCompletion) {
  auto state = std::make_shared<engine::OperationState>();
  host.start_routine(waits_for(engine::Operation(state), fired));
  w.run_seconds(1.0F);
  EXPECT_TRUE(fired.empty());
  state->complete();
  w.step_frame(0.02F);
  EXPECT_EQ(fired, (std::vector<std::string>{"done"}));
}

// A zero period must not make the timer catch up endlessly within one frame: 3 steps give 3
// firings.
TEST_F(SchedulerTest, ZeroPeriodRepeatingTimerFiresOncePerFrame) {
  host.invoke_repeating("Tick", 0.0F, 0.0F, note("tick"));
  w.run_physics_steps(3);
  EXPECT_EQ(fired.size(), 3U);
}

TEST_F(SchedulerTest, DisablingAComponentKeepsItsRoutines) {
  int resumed = 0;
  // The counter is a parameter, not a capture: the lambda object is a temporary, and captures
  // would die with it while the routine still runs.
  host.start_routine([](int& n) -> Routine {
    for (;;) {
      co_await engine::NextFrame{};
      ++n;
    }
  }(resumed));
  host.set_enabled(false);
  w.run_physics_steps(3);
  EXPECT_EQ(resumed, 3);
}

}  // namespace
