#include "platform/path_follower.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace platform {

void PathFollower::set_path(WaypointPath* path) {
  path_.reset(path);
  moving_ = false;
}

void PathFollower::start() {
  starting.invoke();
  if (start_on_creation) start_move();
}

void PathFollower::start_move() {
  const WaypointPath* p = path_.get();
  if (p == nullptr || p->empty()) {
    world().log().warn("PathFollower on " + engine::quoted_for_log(game_object().name()) + ": no path to follow");
    moving_ = false;
    return;
  }
  target_ = 0;
  step_ = 1;
  moving_ = true;
}

void PathFollower::stop() { moving_ = false; }

void PathFollower::update() {
  if (!moving_) return;
  if (!advance(std::max(0.0F, move_speed * world().time().delta_time()))) return;
  turn_at_end();
  reached_end.invoke();
}

bool PathFollower::advance(float distance) {
  const WaypointPath* p = path_.get();
  // The path was destroyed or shortened under a running move.
  if (p == nullptr || target_ >= p->size()) {
    moving_ = false;
    return false;
  }
  engine::Vec3 pos = transform().position();
  bool ended = false;
  // Each round either stops short of the target or moves the target on, so it ends within one
  // pass; what is left over after a pass ends is dropped, one end per frame.
  for (;;) {
    const engine::Vec3 goal = p->world_point(target_);
    const engine::Vec3 to_goal = goal - pos;
    const float gap = glm::length(to_goal);
    if (gap > distance) {
      pos += to_goal * (distance / gap);
      face(to_goal);
      break;
    }
    pos = goal;
    distance -= gap;
    face(to_goal);
    const int next = target_ + step_;
    if (next < 0 || next >= p->size()) {
      ended = true;
      break;
    }
    target_ = next;
  }
  transform().set_position(pos);
  return ended;
}

void PathFollower::turn_at_end() {
  switch (loop_mode) {
    case LoopMode::none:
      moving_ = false;
      break;
    case LoopMode::loop:
      target_ = 0;
      break;
    case LoopMode::ping_pong:
      step_ = -step_;
      target_ = std::clamp(target_ + step_, 0, path_->size() - 1);
      break;
  }
}

void PathFollower::face(const engine::Vec3& direction) {
  if (!orient_to_path || glm::length(direction) < 1e-6F) return;
  transform().set_rotation(engine::look_rotation(direction));
}

}  // namespace platform
