#pragma once
// What the minimap draws: a dot for every start marker on show, placed around the map's centre as
// the map widget sees the world (centred on the player, turned with the player's heading, so up on
// the map is straight ahead). Markers beyond the map's range sit on its rim, in their direction.
//
// It lives on the map's drawing canvas (child 1 of the minimap object); the map widget is on the
// minimap object's child 0, and the markers are the gameplay controller's start markers.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "platform/minimap.h"

namespace content {

class MinimapDots final : public engine::Component {
 public:
  /// World units from the centre to the rim.
  float range = 400.0F;
  /// Reference pixels from the centre to the rim.
  float radius = 100.0F;
  float dot_size = 12.0F;
  engine::Vec4 dot_color{1.0F};

  /// Where a world point shows, in reference pixels from the map's centre (up is ahead).
  [[nodiscard]] engine::Vec2 map_position(const engine::Vec3& world_point) const;
  /// The dot of start marker `index`, or null before the map started.
  [[nodiscard]] engine::GameObject* dot(int index) const;

  /// Finds the widget and the markers and makes one dot per marker.
  void start() override;
  /// After the widget followed the player this frame.
  void late_update() override;

 private:
  engine::Ref<platform::Minimap> widget_;
  std::vector<engine::Ref<engine::GameObject>> markers_;
  std::vector<engine::Ref<engine::GameObject>> dots_;
};

}  // namespace content
