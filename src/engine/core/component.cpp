/*
 * Gives a component its timers, routines and enabled switch by forwarding to the world reached
 * through its object. The scheduler holds the timers and routines, filed under this component, so
 * the calls here need `object_` to be set.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool on) {
  // Setting the same value again does not trigger a refresh.
  if (on == enabled_) return;
  enabled_ = on;
  world().refresh_component(*this);
}

void Component::invoke(std::string name, float delay, std::function<void()> fn, TimerLife life) {
  World& w = world();
  // The scheduler takes an absolute time: at world time 12 a delay of 0.5 is due at 12.5. The -1.0
  // sits where `invoke_repeating` passes its period and marks a single run.
  w.scheduler().add_timer(*this, std::move(name), w.time().time() + delay, -1.0, std::move(fn), life);
}

void Component::invoke_repeating(std::string name, float delay, float period, std::function<void()> fn,
                                 TimerLife life) {
  World& w = world();
  w.scheduler().add_timer(*this, std::move(name), w.time().time() + delay, period, std::move(fn), life);
}

void Component::cancel_invoke(std::string_view name) { world().scheduler().cancel_timer(*this, name); }
void Component::cancel_invoke() { world().scheduler().cancel_all_timers(*this); }
bool Component::is_invoking(std::string_view name) const { return world().scheduler().has_timer(*this, name); }
bool Component::is_invoking() const { return world().scheduler().has_any_timer(*this); }

RoutineHandle Component::start_routine(Routine routine) {
  // Only the object's active state and a queued destroy are checked, so a disabled component can
  // still start a routine. A refusal returns an empty handle.
  if (!object_->active_in_hierarchy() || destroy_queued_) {
    world().log().warn("Routine not started: object " + quoted_for_log(object_->name()) + " is inactive");
    return {};
  }
  return world().scheduler().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) { world().scheduler().stop(handle); }
void Component::stop_all_routines() { world().scheduler().stop_all(*this); }

}  // namespace engine
