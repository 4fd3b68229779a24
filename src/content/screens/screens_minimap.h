#pragma once
// What the minimap draws, on its drawing canvas (child 1 of the minimap object), bottom to top:
// the city's map turned so that up is straight ahead, the start markers in free flight (a
// filled dot for a mission still to do, a ring for one completed), the running mission's objects
// (checkpoint, end pad, the helicopter to follow or the enemy, load, drop zone, fires), the
// objective's icon, "N" on the rim where north lies, and the player's arrow at the centre.
//
// Everything is made once when the map starts (and when a mission with more objects than before
// begins); each frame only moves and switches what is there. Points beyond the map's range sit on
// its rim, in their direction.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/builders/city_map.h"
#include "content/builders/map_icons.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "platform/minimap.h"

namespace engine {
class RawImage;
}

namespace content {

/// Where the objective lies, or nothing to show.
using ObjectiveSource = std::function<std::optional<engine::Vec3>()>;

class MinimapDrawing final : public engine::Component {
 public:
  /// World units from the centre to the rim (at most kMapMaxRange).
  float range = 300.0F;
  /// Reference pixels from the centre to the rim.
  float radius = 100.0F;
  float dot_size = 12.0F;
  /// A start marker of a mission still to do, and of one completed.
  engine::Vec4 marker_color{1.0F};
  engine::Vec4 done_color{1.0F};
  engine::Vec4 player_color{1.0F};
  /// The city's map; without a texture the map shows only its background.
  CityMap city;
  /// Read every frame for the objective's icon. Unset, the map shows the running mission's
  /// current checkpoint there.
  ObjectiveSource objective;

  /// Where a world point shows, in reference pixels from the map's centre (up is ahead), held
  /// inside the map's box.
  [[nodiscard]] engine::Vec2 map_position(const engine::Vec3& world_point) const;
  /// The dot of start marker `index`, or null before the map started.
  [[nodiscard]] engine::GameObject* dot(int index) const;
  /// The running mission's objects that the map shows, each with its icon, in the environment's
  /// child order.
  [[nodiscard]] std::vector<std::pair<engine::GameObject*, engine::GameObject*>> mission_icons() const;
  [[nodiscard]] engine::GameObject* objective_icon() const { return objective_icon_.get(); }
  [[nodiscard]] engine::GameObject* north_mark() const { return north_.get(); }
  /// The texture point drawn at each corner of the map's box (bottom-left, bottom-right,
  /// top-right, top-left).
  [[nodiscard]] std::array<engine::Vec2, 4> map_corners() const;

  /// Finds the widget and the markers and makes the map's pieces.
  void start() override;
  /// After the widget followed the player this frame.
  void late_update() override;

 private:
  struct Tracked {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::GameObject> icon;
  };

  engine::GameObject& add_icon(engine::GameObject& layer, const std::string& name, MapIcon icon, float size,
                               const engine::Vec4& color);
  /// The world point's offset from the map's centre in world units, up ahead.
  [[nodiscard]] engine::Vec2 to_map_units(const engine::Vec3& world_point) const;
  void place(engine::GameObject& icon, const engine::Vec3& world_point) const;
  void update_markers();
  /// Follows a newly started (or ended) mission's objects.
  void track_mission(engine::GameObject* mission);
  void update_mission();
  void update_objective();
  void update_north();

  engine::Ref<platform::Minimap> widget_;
  engine::Ref<engine::RawImage> map_;
  engine::Ref<engine::GameObject> mission_layer_;
  engine::Ref<engine::GameObject> objective_icon_;
  engine::Ref<engine::GameObject> north_;
  std::vector<engine::Ref<engine::GameObject>> markers_;
  std::vector<engine::Ref<engine::GameObject>> dots_;
  std::vector<std::string> done_keys_;
  engine::Ref<engine::GameObject> mission_;
  std::vector<Tracked> tracked_;
  std::array<engine::TextureRef, 5> icons_;
};

/// The drawing of the minimap object `minimap` (on its child 1); null when absent.
[[nodiscard]] MinimapDrawing* minimap_drawing(const engine::GameObject& minimap);

}  // namespace content
