#pragma once
// The city's templates: one builder per building and tree template name of the city data, and the
// start marker. Each builds its object under `parent` with its foot at ground level.

#include <string>

#include "content/readers/city_data.h"
#include "content/builders/shapes.h"
#include "engine/core/game_object.h"
#include "flight/tags.h"

namespace engine {
class World;
}

namespace content {

/// Tag of the start triggers, and of the other volumes the helicopter reacts to.
inline constexpr std::string_view kStartPointTag = tags::kStartPoint;
inline constexpr std::string_view kTreeTag = tags::kTree;
inline constexpr std::string_view kGroundTag = tags::kGround;
inline constexpr std::string_view kWaterTag = tags::kWater;
inline constexpr std::string_view kBoundaryTag = tags::kBoundary;
/// Invisible volumes stay out of ray casts (the altitude read-out, gun shots): they are not
/// surfaces. The water volume is the exception, since its top is the sea the altitude reads.
inline constexpr int kVolumeLayer = 2;

/// A building of its template: solid boxes for its body, window bands and roof details.
engine::GameObject& build_building(engine::World& world, ShapeKit& kit, engine::Transform& parent, std::string name,
                                   const Building& building);

/// A tree standing at `foot`: a solid trunk and a "Tree" trigger around its crown.
engine::GameObject& build_tree(engine::World& world, ShapeKit& kit, engine::Transform& parent, std::string name,
                               const engine::Vec3& foot, const Tree& tree);

/// Start marker of mission `index` (0-based): a tall beacon seen from the air, with its "StartPoint"
/// trigger child named after the mission's one-based number.
engine::GameObject& build_start_marker(engine::World& world, ShapeKit& kit, engine::Transform& parent, int index,
                                       const Marker& marker, const Beacon& beacon);

}  // namespace content
