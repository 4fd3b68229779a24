#pragma once
// The city seen from above, drawn once from the city data into a texture for the minimap: sea,
// land, the street grid with its pavement blocks, parks, piers and building footprints; the land
// beyond the play area darker, with a light line along its edge.
//
// The texture covers the play area and a margin around it wide enough for the turned map's
// corners wherever the helicopter is; its u runs east (x), its v north (z).

#include "content/readers/city_data.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace content {

/// World units per texture pixel.
inline constexpr float kMapUnitsPerPixel = 2.0F;
/// Ground drawn beyond each edge of the play area.
inline constexpr float kMapMargin = 600.0F;
/// The farthest a minimap may see from its centre to its rim: its turned corners stay on the texture.
inline constexpr float kMapMaxRange = 400.0F;

struct CityMap {
  engine::TextureRef texture;
  /// The ground the texture covers.
  Area area;

  /// Where the ground point (x, z) lies on the texture, in fractions (v north).
  [[nodiscard]] engine::Vec2 uv(const engine::Vec2& world_xz) const { return (world_xz - area.min()) / area.size; }
};

/// The map of `city`.
[[nodiscard]] CityMap draw_city_map(const CityData& city);

}  // namespace content
