/*
 * Ties a path follower's start and end events to the mission rules and the rotors. `awake`
 * subscribes to both; the start event picks the path for the current mission and takes the rotor
 * children, `update` turns them, and the end event schedules the levelling and may fail the
 * mission. The mission number and its running state are read from the `canvas_handler` at each
 * use, so nothing here caches them.
 */
#include "gameplay/mission_mover.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_kinds.h"
#include "platform/waypoints.h"

namespace {

constexpr float kResetRotationDelay = 1.0F;

}  // namespace

platform::PathFollower* MissionMover::follower() const { return game_object().get_component<platform::PathFollower>(); }

void MissionMover::StartAIMoving() {
  if (platform::PathFollower* f = follower()) f->start_move();
}

void MissionMover::ResetRotation() {
  // This is a quaternion component, not an angle, so it lies within -1 ... 1: a pure 90 degree
  // heading has y = 0.707 and becomes a turn of 0.7 degrees.
  const float degrees = transform().local_rotation().y;
  transform().set_local_rotation(engine::angle_axis(degrees, engine::kUp));
}

// Every follower start and end is heard, whatever order the two components were added in.
void MissionMover::awake() {
  platform::PathFollower* f = follower();
  if (f == nullptr) {
    world().log().warn("MissionMover on " + game_object().name() + ": no path follower beside it");
    return;
  }
  f->starting.add(*this, [this] { on_starting(); });
  f->reached_end.add(*this, [this] { on_reached_end(); });
}

void MissionMover::on_starting() {
  rotorSpeed = kDefaultRotorSpeed;
  // The path has to be set here, before the follower applies start-on-creation, or it would set
  // off on its authored path.
  if (!Garage) take_mission_path();
  if (!spins()) return;
  MainRotor = engine::child_of(&game_object(), 0);
  BackRotor = engine::child_of(&game_object(), 1);
}

// Per frame, not per second.
void MissionMover::update() {
  if (!spins()) return;
  // At the default speed of 3 the main rotor turns 6 degrees and the back rotor 3 each frame; an
  // empty handle is skipped.
  if (engine::GameObject* main = MainRotor.get()) main->transform().rotate(engine::kUp, 2.0F * static_cast<float>(rotorSpeed));
  if (engine::GameObject* back = BackRotor.get()) back->transform().rotate(engine::kRight, static_cast<float>(rotorSpeed));
}

void MissionMover::on_reached_end() {
  const platform::PathFollower* f = follower();
  // A looping follower also reports the end of each pass, so only a one-way path goes further.
  if (f == nullptr || f->loop_mode != platform::LoopMode::none) return;
  rotorSpeed = kDefaultRotorSpeed;
  invoke("ResetRotation", kResetRotationDelay, [this] { ResetRotation(); }, engine::TimerLife::cancelled_by_deactivation);
  canvas_handler* controller = canvas_handler::instance(world());
  if (controller == nullptr || !controller->mission_continue) return;
  if (fails_at_path_end(controller->mission_no)) controller->Mission_Failed_Fn();
  controller->Mission_Failed_sound();
}

// The missions whose movers fly a path of the scene's waypoint manager; the others keep their own.
void MissionMover::take_mission_path() {
  const canvas_handler* controller = canvas_handler::instance(world());
  // Mission 4 gives path 2, for example; -1, also the result without a controller, keeps the
  // authored path.
  const int path = controller != nullptr ? mover_path_index(controller->mission_no) : -1;
  if (path < 0) return;
  const auto* manager = world().find_first<platform::WaypointManager>(true);
  platform::WaypointPath* chosen = manager != nullptr ? manager->child_path(path) : nullptr;
  if (chosen == nullptr) {
    world().log().warn("MissionMover on " + game_object().name() + ": no waypoint path " + std::to_string(path));
    return;
  }
  if (platform::PathFollower* f = follower()) f->set_path(chosen);
}

bool MissionMover::spins() const {
  if (Garage) return false;
  const canvas_handler* controller = canvas_handler::instance(world());
  // Without a controller there is no mission to compare, and the rotors spin.
  return controller == nullptr || controller->mission_no != kStillRotorsMission;
}
