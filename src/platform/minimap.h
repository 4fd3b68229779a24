#pragma once
// The minimap: a map view that hovers over its target, centred on it and turned with its heading
// so the top of the map points where the target flies. The object that carries the widget is
// the map's viewpoint (a top-down camera that draws the map, when the scene gives it one).
//
// Authored layout of the minimap object: child 0 carries the widget, child 1 the canvas that draws
// the map. Hiding the map switches that canvas off; the widget keeps following meanwhile.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace platform {

inline constexpr int kMinimapWidgetChild = 0;
inline constexpr int kMinimapCanvasChild = 1;

class Minimap final : public engine::Component {
 public:
  /// The object the map follows; with none the view stays where it is.
  engine::Ref<engine::GameObject> target;
  /// Height of the viewpoint above the target.
  float height = 100.0F;
  /// Whether the map turns with the target's heading (otherwise its top stays world forward).
  bool rotate_with_target = true;

  /// Where the map is centred on the ground plane: world (x, z).
  [[nodiscard]] engine::Vec2 center() const { return center_; }
  /// The map's turn in degrees about world up: the target's heading, 0 along world forward.
  [[nodiscard]] float heading() const { return heading_; }

  /// Where `world_point` lies from the map's centre as the map shows it, in world units: y ahead
  /// (up on the map), x to the target's right.
  [[nodiscard]] engine::Vec2 to_map(const engine::Vec3& world_point) const;

  /// After everything moved in this frame.
  void late_update() override;

 private:
  engine::Vec2 center_{0.0F};
  float heading_ = 0.0F;
};

/// Where the ground point `world_xz` (x, z) lies from `center` on a map turned by
/// `heading_degrees` (0 along world forward, 90 towards world right), in world units: y ahead,
/// x to the right.
[[nodiscard]] engine::Vec2 map_offset(const engine::Vec2& center, float heading_degrees, const engine::Vec2& world_xz);

/// The ground point (x, z) that shows at `offset` (world units: y ahead, x right) from `center`:
/// the inverse of map_offset.
[[nodiscard]] engine::Vec2 map_ground(const engine::Vec2& center, float heading_degrees, const engine::Vec2& offset);

/// Which way north (world forward) points on a map turned by `heading_degrees`: a unit vector,
/// y up on the map.
[[nodiscard]] engine::Vec2 map_north(float heading_degrees);

/// The widget on child 0 of the minimap object; null when absent.
[[nodiscard]] Minimap* minimap_widget(const engine::GameObject& minimap);
/// Switches the canvas component of child 1 of the minimap object on or off.
void set_minimap_shown(const engine::GameObject& minimap, bool shown);

}  // namespace platform
