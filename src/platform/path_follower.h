#pragma once
// Moves its object along a waypoint path at a steady speed in scaled time, facing the way it
// travels. A move first heads from wherever the object stands to the path's first point, then
// from point to point. At the end of a pass the looping mode decides what follows.
//
// It knows no game: game rules sit in a component beside it and hook in through `starting` (to
// pick the path before start-on-creation applies) and `reached_end`.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "platform/waypoints.h"

namespace platform {

enum class LoopMode {
  /// Stops at the last point.
  none,
  /// After the last point heads back to the first and goes round again.
  loop,
  /// Turns back at either end.
  ping_pong,
};

class PathFollower final : public engine::Component {
 public:
  PathFollower() = default;
  explicit PathFollower(WaypointPath* path) : path_(path) {}

  // ---- Settings ----
  /// Units per second along the path; read every frame.
  float move_speed = 10.0F;
  /// Read at the end of each pass.
  LoopMode loop_mode = LoopMode::none;
  /// Whether the follower starts moving by itself when the component starts.
  bool start_on_creation = true;
  /// Whether the object turns to face the way it travels.
  bool orient_to_path = true;

  [[nodiscard]] WaypointPath* path() const { return path_.get(); }
  /// Stops a running move; `start_move` then follows the new path.
  void set_path(WaypointPath* path);

  // ---- Moving ----
  /// Starts from the beginning of the path: heads for its first point. Logs and does nothing
  /// without a path or with an empty one.
  void start_move();
  /// Stops where the object stands; `start_move` begins the path again.
  void stop();
  [[nodiscard]] bool is_moving() const { return moving_; }
  /// Index of the point the object is heading for.
  [[nodiscard]] int target_index() const { return target_; }

  /// When the component starts, before start-on-creation applies.
  engine::Multicast<> starting;
  /// At the end of every pass: the last point with `none` (movement has stopped) and `loop`,
  /// either end with `ping_pong` (at the first point only after coming back).
  engine::Multicast<> reached_end;

  void start() override;
  void update() override;

 private:
  /// Walks `distance` along the path; true when it arrived at the end of a pass.
  bool advance(float distance);
  /// The pass ended: applies the looping mode.
  void turn_at_end();
  void face(const engine::Vec3& direction);

  engine::Ref<WaypointPath> path_;
  bool moving_ = false;
  int target_ = 0;
  int step_ = 1;
};

}  // namespace platform
