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

  /// After everything moved in this frame.
  void late_update() override;

 private:
  engine::Vec2 center_{0.0F};
  float heading_ = 0.0F;
};

/// The widget on child 0 of the minimap object; null when absent.
[[nodiscard]] Minimap* minimap_widget(const engine::GameObject& minimap);
/// Switches the canvas component of child 1 of the minimap object on or off.
void set_minimap_shown(const engine::GameObject& minimap, bool shown);

}  // namespace platform
