#pragma once
// The city's layout as authored in assets/city.json, checked field by field at load. Ground
// positions are [x, z] pairs in world units (x east, z north, y up; the ground's top is y = 0);
// sizes are full lengths. Colours are "#rrggbb".
//
// A loaded CityData is complete and consistent: every field was present and in range, every
// template name known, and the start markers can be flown to (their spawn points lie on open
// ground). Building the scene from it cannot fail.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/loaded.h"
#include "engine/core/math.h"

namespace content {

/// Start markers the missions need: one per mission.
inline constexpr std::size_t kStartMarkerCount = 15;
/// A flight starts this far behind its start marker (along world -z).
inline constexpr float kSpawnBehindMarker = 25.0F;
/// Open ground kept around a spawn point: room for a helicopter and its rotor.
inline constexpr float kSpawnClearance = 8.0F;

enum class BuildingKind : std::uint8_t { block, stepped, tower, warehouse };
inline constexpr std::array<std::string_view, 4> kBuildingKinds{"block", "stepped", "tower", "warehouse"};
enum class TreeKind : std::uint8_t { broadleaf, conifer };
inline constexpr std::array<std::string_view, 2> kTreeKinds{"broadleaf", "conifer"};

/// A rectangle on the ground, axis-aligned.
struct Area {
  /// Centre (x, z).
  engine::Vec2 center{0.0F};
  /// Width along x, depth along z.
  engine::Vec2 size{0.0F};

  /// The area from corner `lo` to corner `hi`.
  [[nodiscard]] static Area between(const engine::Vec2& lo, const engine::Vec2& hi) {
    return {(lo + hi) * 0.5F, hi - lo};
  }

  [[nodiscard]] engine::Vec2 min() const { return center - size * 0.5F; }
  [[nodiscard]] engine::Vec2 max() const { return center + size * 0.5F; }
  /// The whole of `other` lies inside.
  [[nodiscard]] bool contains(const Area& other) const;
  /// The point lies inside, at least `margin` from every edge.
  [[nodiscard]] bool contains(const engine::Vec2& point, float margin = 0.0F) const;
  [[nodiscard]] bool overlaps(const Area& other) const;
  [[nodiscard]] bool overlaps_circle(const engine::Vec2& center, float radius) const;
};

/// Where the helicopter may fly; "Boundry" volumes line its edges on the outside.
struct PlayArea {
  engine::Vec2 min{0.0F};
  engine::Vec2 max{0.0F};
  /// Thickness of the boundary volumes.
  float boundary_width = 0.0F;
  /// Height of the boundary volumes above the ground.
  float boundary_height = 0.0F;
};

/// The land: a slab whose top is y = 0.
struct Ground {
  Area area;
  float thickness = 0.0F;
  engine::Vec4 color{1.0F};
};

/// The street grid: `columns` x `rows` pavement blocks with streets between and around them.
struct StreetGrid {
  engine::Vec2 center{0.0F};
  int columns = 0;
  int rows = 0;
  float block_size = 0.0F;
  float street_width = 0.0F;
  engine::Vec4 asphalt{1.0F};
  engine::Vec4 pavement{1.0F};

  /// The area the grid covers, outer streets included.
  [[nodiscard]] Area area() const;
  /// Pavement block (column, row), column 0 at the west, row 0 at the south.
  [[nodiscard]] Area block(int column, int row) const;
};

/// Open water beside the land; its surface lies below the quay, its floor `depth` below that.
struct Harbour {
  Area area;
  float surface = 0.0F;
  float depth = 0.0F;
  engine::Vec4 color{1.0F};
  /// Decks on pillars, level with the quay.
  std::vector<Area> piers;
};

struct Sun {
  /// Pitch and yaw in degrees of the direction the light shines.
  engine::Vec2 rotation{0.0F};
  engine::Vec4 color{1.0F};
  float intensity = 1.0F;
};

struct Sky {
  engine::Vec4 top{1.0F};
  engine::Vec4 horizon{1.0F};
  engine::Vec4 bottom{1.0F};
};

/// Size of every start marker's beacon column.
struct Beacon {
  float radius = 0.0F;
  float height = 0.0F;
};

struct Building {
  BuildingKind kind = BuildingKind::block;
  /// Footprint centre (x, z).
  engine::Vec2 position{0.0F};
  /// Width, height, depth.
  engine::Vec3 size{1.0F};
  engine::Vec4 color{1.0F};

  [[nodiscard]] Area footprint() const { return {position, {size.x, size.z}}; }
};

struct Tree {
  TreeKind kind = TreeKind::broadleaf;
  /// From the park's centre (x, z).
  engine::Vec2 offset{0.0F};
  float height = 0.0F;
};

struct Park {
  Area area;
  engine::Vec4 color{1.0F};
  std::vector<Tree> trees;
};

/// A loose crate on the ground that a helicopter or a load can knock about.
struct Prop {
  /// Foot of the crate (x, z).
  engine::Vec2 position{0.0F};
  float size = 1.0F;
};

struct Marker {
  /// Foot of the beacon (x, z).
  engine::Vec2 position{0.0F};
  engine::Vec4 color{1.0F};

  /// Where a flight to this marker starts.
  [[nodiscard]] engine::Vec2 spawn_point() const { return position - engine::Vec2{0.0F, kSpawnBehindMarker}; }
};

struct CityData {
  PlayArea play_area;
  Ground ground;
  StreetGrid streets;
  Harbour harbour;
  Sun sun;
  Sky sky;
  Beacon beacon;
  std::vector<Building> buildings;
  std::vector<Park> parks;
  /// In mission order: markers[i] starts mission i (shown as i + 1).
  std::vector<Marker> markers;
  /// Optional; none when the file lists none.
  std::vector<Prop> props;
};

// Tree proportions, shared by the load checks and the builder.
[[nodiscard]] float trunk_height(const Tree& tree);
[[nodiscard]] float trunk_radius(const Tree& tree);
[[nodiscard]] float crown_radius(const Tree& tree);

/// Checks and reads a parsed city document; `file` names it in the message.
class Field;
/// A sun or sky record as the content files write it (the city's, the menu's).
[[nodiscard]] std::optional<Sun> read_sun(const Field& f);
[[nodiscard]] std::optional<Sky> read_sky(const Field& f);

[[nodiscard]] Loaded<CityData> read_city(const nlohmann::json& document, const std::string& file);
/// Parses and reads city JSON text.
[[nodiscard]] Loaded<CityData> parse_city(std::string_view text, const std::string& file);
/// Reads `assets_dir`/city.json.
[[nodiscard]] Loaded<CityData> load_city(const std::filesystem::path& assets_dir);

}  // namespace content
