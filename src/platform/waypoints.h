#pragma once
// Authored waypoint paths. The scene's `WaypointManager` is one object whose children are the
// paths, each a child object named after its path and carrying a `WaypointPath`; the game picks a
// path by name or by child index.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace platform {

/// One path: an ordered list of points in the path object's local space, so moving the manager
/// moves every path with it.
class WaypointPath final : public engine::Component {
 public:
  WaypointPath() = default;
  explicit WaypointPath(std::vector<engine::Vec3> points) : points_(std::move(points)) {}

  [[nodiscard]] const std::vector<engine::Vec3>& points() const { return points_; }
  void set_points(std::vector<engine::Vec3> points) { points_ = std::move(points); }
  [[nodiscard]] int size() const { return static_cast<int>(points_.size()); }
  [[nodiscard]] bool empty() const { return points_.empty(); }
  /// Point `index` in world space; asserts on a bad index.
  [[nodiscard]] engine::Vec3 world_point(int index) const;

 private:
  std::vector<engine::Vec3> points_;
};

/// The scene's container of paths.
class WaypointManager final : public engine::Component {
 public:
  /// Adds a path as a new child object named `name` (at the manager's origin) and returns it.
  WaypointPath& add_path(std::string name, std::vector<engine::Vec3> points);
  /// The path on the child named `name`; null when there is none.
  [[nodiscard]] WaypointPath* find(std::string_view name) const;
  /// The path on child `index`; null when the index is out of range or the child has no path.
  [[nodiscard]] WaypointPath* child_path(int index) const;
  [[nodiscard]] int path_count() const;
};

}  // namespace platform
