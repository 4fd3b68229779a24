/*
 * Turns the city's JSON into a CityData in two passes. In the first, one reader per section checks
 * keys and ranges and returns nothing on failure, while the reasons gather in a shared Problems.
 * Only if none was recorded is the city put together, and the second pass then checks how its
 * parts lie to each other: streets, harbour, buildings, parks and trees, and last the markers with
 * their spawn points. The Area functions further down do the geometry for that pass. parse_city
 * and load_city differ only in where the document comes from; both end in read_city.
 */
#include "content/readers/city_data.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "content/readers/assets.h"
#include "content/readers/json_reader.h"

namespace content {
namespace {

using engine::Vec2;

// Generous limits: they catch typos (a missing minus sign, an extra digit), not taste.
constexpr float kWorldLimit = 5000.0F;
constexpr float kMaxBuildingSize = 400.0F;
// Limits columns and rows separately, so a grid has at most 64 × 64 = 4096 blocks.
constexpr int kMaxGridBlocks = 64;

// A stream prints 12.5 as "12.5", where std::to_string would give "12.500000".
std::string point_text(const Vec2& p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

// Leaves the check of the allowed keys to the caller, since a pier has only these two fields and a
// park or the ground has more. The size may be twice the position limit because the world runs
// from -5000 to 5000, 10000 units across.
std::optional<Area> read_area(const Field& f, float min_size) {
  const auto position = f["position"].vec2(-kWorldLimit, kWorldLimit);
  const auto size = f["size"].vec2(min_size, 2.0F * kWorldLimit);
  // Both fields are read before either is tested, so a bad position does not keep the size from
  // being checked. The readers below follow the same pattern.
  if (!position || !size) return std::nullopt;
  return Area{*position, *size};
}

std::optional<PlayArea> read_play_area(const Field& f) {
  if (!f.object({"min", "max", "boundary_width", "boundary_height"})) return std::nullopt;
  const auto lo = f["min"].vec2(-kWorldLimit, kWorldLimit);
  const auto hi = f["max"].vec2(-kWorldLimit, kWorldLimit);
  const auto width = f["boundary_width"].number(5.0F, 500.0F);
  const auto height = f["boundary_height"].number(10.0F, 2000.0F);
  if (!lo || !hi || !width || !height) return std::nullopt;
  // The ranges above don't compare the two corners. Equal coordinates are refused too, so the play
  // area always has a positive width and depth.
  if (hi->x <= lo->x || hi->y <= lo->y) {
    f["max"].fail("must lie east and north of play_area.min");
    return std::nullopt;
  }
  return PlayArea{*lo, *hi, *width, *height};
}

std::optional<Ground> read_ground(const Field& f) {
  if (!f.object({"position", "size", "thickness", "color"})) return std::nullopt;
  const auto area = read_area(f, 10.0F);
  const auto thickness = f["thickness"].number(1.0F, 100.0F);
  const auto color = f["color"].color();
  if (!area || !thickness || !color) return std::nullopt;
  return Ground{*area, *thickness, *color};
}

std::optional<StreetGrid> read_streets(const Field& f) {
  if (!f.object({"position", "columns", "rows", "block_size", "street_width", "asphalt", "pavement"})) {
    return std::nullopt;
  }
  const auto position = f["position"].vec2(-kWorldLimit, kWorldLimit);
  const auto columns = f["columns"].integer(1, kMaxGridBlocks);
  const auto rows = f["rows"].integer(1, kMaxGridBlocks);
  const auto block = f["block_size"].number(5.0F, 500.0F);
  const auto street = f["street_width"].number(4.0F, 200.0F);
  const auto asphalt = f["asphalt"].color();
  const auto pavement = f["pavement"].color();
  if (!position || !columns || !rows || !block || !street || !asphalt || !pavement) return std::nullopt;
  return StreetGrid{*position, *columns, *rows, *block, *street, *asphalt, *pavement};
}

std::optional<Area> read_pier(const Field& f) {
  if (!f.object({"position", "size"})) return std::nullopt;
  return read_area(f, 2.0F);
}

std::optional<Harbour> read_harbour(const Field& f) {
  if (!f.object({"position", "size", "surface", "depth", "color", "piers"})) return std::nullopt;
  const auto area = read_area(f, 10.0F);
  // The range holds only negative numbers, so a surface at 0 or above is refused.
  const auto surface = f["surface"].number(-20.0F, -0.5F);
  const auto depth = f["depth"].number(1.0F, 100.0F);
  const auto color = f["color"].color();
  // Not const, so that the list can be moved into the Harbour below instead of copied.
  auto piers = read_list<Area>(f["piers"], 0, 100, read_pier);
  if (!area || !surface || !depth || !color || !piers) return std::nullopt;
  return Harbour{*area, *surface, *depth, *color, std::move(*piers)};
}

std::optional<Beacon> read_beacon(const Field& f) {
  if (!f.object({"radius", "height"})) return std::nullopt;
  const auto radius = f["radius"].number(1.0F, 50.0F);
  const auto height = f["height"].number(2.0F, 200.0F);
  if (!radius || !height) return std::nullopt;
  return Beacon{*radius, *height};
}

std::optional<Building> read_building(const Field& f) {
  if (!f.object({"template", "position", "size", "color"})) return std::nullopt;
  // The index becomes a BuildingKind by a cast, so kBuildingKinds must list its names in the order
  // of the enumerators. kTreeKinds and TreeKind are bound in the same way.
  const auto kind = f["template"].one_of(kBuildingKinds, "template");
  const auto position = f["position"].vec2(-kWorldLimit, kWorldLimit);
  const auto size = f["size"].vec3(1.0F, kMaxBuildingSize);
  const auto color = f["color"].color();
  if (!kind || !position || !size || !color) return std::nullopt;
  return Building{static_cast<BuildingKind>(*kind), *position, *size, *color};
}

std::optional<Tree> read_tree(const Field& f) {
  if (!f.object({"template", "offset", "height"})) return std::nullopt;
  const auto kind = f["template"].one_of(kTreeKinds, "template");
  // Counted from the park's centre. This range only catches typos; check_parks later tests whether
  // the tree stands in its park.
  const auto offset = f["offset"].vec2(-kWorldLimit, kWorldLimit);
  const auto height = f["height"].number(2.0F, 40.0F);
  if (!kind || !offset || !height) return std::nullopt;
  return Tree{static_cast<TreeKind>(*kind), *offset, *height};
}

std::optional<Park> read_park(const Field& f) {
  if (!f.object({"position", "size", "color", "trees"})) return std::nullopt;
  const auto area = read_area(f, 2.0F);
  const auto color = f["color"].color();
  const auto tree_fields = f["trees"].array();
  if (!area || !color || !tree_fields) return std::nullopt;
  Park park{*area, *color, {}};
  // Ends at the first bad tree, so the trees after it in this park are not checked in that run.
  for (const Field& t : *tree_fields) {
    const auto tree = read_tree(t);
    if (!tree) return std::nullopt;
    park.trees.push_back(*tree);
  }
  return park;
}

std::optional<Prop> read_prop(const Field& f) {
  if (!f.object({"position", "size"})) return std::nullopt;
  const auto position = f["position"].vec2(-kWorldLimit, kWorldLimit);
  const auto size = f["size"].number(0.5F, 6.0F);
  if (!position || !size) return std::nullopt;
  return Prop{*position, *size};
}

std::optional<Marker> read_marker(const Field& f) {
  if (!f.object({"position", "color"})) return std::nullopt;
  const auto position = f["position"].vec2(-kWorldLimit, kWorldLimit);
  const auto color = f["color"].color();
  if (!position || !color) return std::nullopt;
  return Marker{*position, *color};
}

// ---- Consistency across fields ----

/// Everything a spawn point must keep clear of, with the message that names it.
struct Obstacle {
  Area area;
  // Ends messages such as "the beacon overlaps parks[2].trees[0]", so it must read well after
  // those words.
  std::string name;
};

// Turns two corners into centre and size: min (-100, -50) and max (300, 150) give centre (100, 50)
// and size (400, 200).
Area play_rect(const PlayArea& p) { return Area{(p.min + p.max) * 0.5F, p.max - p.min}; }

// The square around the circle, so a test against it is stricter at the corners: a point 0.9 radii
// off along both axes is inside the square, though about 1.27 radii from the centre.
Area circle_box(const Vec2& center, float radius) { return Area{center, Vec2{2.0F * radius}}; }

Vec2 tree_position(const Park& park, const Tree& tree) { return park.area.center + tree.offset; }

// A park's ground is no obstacle, only the crowns of its trees are. Beacons are left out because
// check_markers tests them itself, with a message of their own.
std::vector<Obstacle> obstacles(const CityData& city) {
  std::vector<Obstacle> out;
  for (std::size_t i = 0; i < city.buildings.size(); ++i) {
    out.push_back({city.buildings[i].footprint(), "buildings[" + std::to_string(i) + "]"});
  }
  for (std::size_t p = 0; p < city.parks.size(); ++p) {
    const Park& park = city.parks[p];
    for (std::size_t t = 0; t < park.trees.size(); ++t) {
      const Tree& tree = park.trees[t];
      out.push_back({circle_box(tree_position(park, tree), crown_radius(tree)),
                     "parks[" + std::to_string(p) + "].trees[" + std::to_string(t) + "]"});
    }
  }
  out.push_back({city.harbour.area, "the harbour"});
  return out;
}

void check_layout(const CityData& city, const Field& root) {
  // The grid's area includes its outer streets, so these must fit on the ground as well.
  if (!city.ground.area.contains(city.streets.area()))
    root["streets"]["position"].fail("the street grid reaches beyond the ground");
  const Field harbour = root["harbour"];
  // Sharing an edge is no overlap, so the harbour may lie right against the ground.
  if (city.harbour.area.overlaps(city.ground.area)) harbour["position"].fail("the harbour overlaps the ground");
  for (std::size_t i = 0; i < city.harbour.piers.size(); ++i) {
    if (!city.harbour.area.contains(city.harbour.piers[i])) {
      // The index serves both the read list and the JSON list, so a problem names the right entry
      // only while the two keep the same order. The checks below rely on this too.
      harbour["piers"].at(i)["position"].fail("the pier reaches beyond the harbour");
    }
  }
}

void check_buildings(const CityData& city, const Field& list) {
  for (std::size_t i = 0; i < city.buildings.size(); ++i) {
    const Area footprint = city.buildings[i].footprint();
    const Field position = list.at(i)["position"];
    // The harbour lies off the ground, so this keeps buildings out of the water too.
    if (!city.ground.area.contains(footprint)) position.fail("the building reaches beyond the ground");
  }
}

void check_parks(const CityData& city, const Field& list) {
  for (std::size_t p = 0; p < city.parks.size(); ++p) {
    const Park& park = city.parks[p];
    const Field field = list.at(p);
    if (!city.ground.area.contains(park.area)) field["position"].fail("the park reaches beyond the ground");
    for (std::size_t t = 0; t < park.trees.size(); ++t) {
      // Only the tree's own position is tested; its crown may reach past the park's edge.
      if (!park.area.contains(tree_position(park, park.trees[t]))) {
        field["trees"].at(t)["offset"].fail("the tree stands outside its park");
      }
    }
  }
}

// Tests two circles per marker, the beacon and the cleared space round the spawn point. The spawn
// point follows from the marker, so each problem is reported on the marker's position, the field
// to edit. Nothing returns early, and one marker can fail several tests.
void check_markers(const CityData& city, const Field& list) {
  const std::vector<Obstacle> around = obstacles(city);
  const Area play = play_rect(city.play_area);
  for (std::size_t i = 0; i < city.markers.size(); ++i) {
    const Marker& m = city.markers[i];
    const Field position = list.at(i)["position"];
    const Vec2 spawn = m.spawn_point();
    // The cast drops any fraction of the distance, but only in the message.
    const std::string spawn_text = "the spawn point " + point_text(spawn) + ", " +
                                   std::to_string(static_cast<int>(kSpawnBehindMarker)) + " units behind the marker,";
    // For a rectangle along the axes, the square fits inside exactly when the circle does, so
    // nothing is refused needlessly here.
    if (!city.ground.area.contains(circle_box(m.position, city.beacon.radius))) {
      position.fail("the beacon stands beyond the ground");
    }
    // The radius serves as a margin, so the whole circle must lie inside the play area, not just
    // its centre.
    if (!play.contains(m.position, city.beacon.radius) || !play.contains(spawn, kSpawnClearance)) {
      position.fail("the beacon and its spawn point must lie inside the play area");
    }
    for (const Obstacle& o : around) {
      if (o.area.overlaps_circle(m.position, city.beacon.radius)) position.fail("the beacon overlaps " + o.name);
      if (o.area.overlaps_circle(spawn, kSpawnClearance)) position.fail(spawn_text + " is blocked by " + o.name);
    }
    // Includes j equal to i: the spawn point must keep clear of its own marker's beacon as well as
    // the others.
    for (std::size_t j = 0; j < city.markers.size(); ++j) {
      if (circle_box(city.markers[j].position, city.beacon.radius).overlaps_circle(spawn, kSpawnClearance)) {
        position.fail(spawn_text + " lies in the beacon of markers[" + std::to_string(j) + "]");
      }
    }
  }
}

}  // namespace

std::optional<Sun> read_sun(const Field& f) {
  if (!f.object({"rotation", "color", "intensity"})) return std::nullopt;
  const auto rotation = f["rotation"].vec2(-360.0F, 360.0F);
  const auto color = f["color"].color();
  const auto intensity = f["intensity"].number(0.0F, 8.0F);
  // An intensity of 0 is a value that was read, so it passes this test.
  if (!rotation || !color || !intensity) return std::nullopt;
  return Sun{*rotation, *color, *intensity};
}

std::optional<Sky> read_sky(const Field& f) {
  if (!f.object({"top", "horizon", "bottom"})) return std::nullopt;
  const auto top = f["top"].color();
  const auto horizon = f["horizon"].color();
  const auto bottom = f["bottom"].color();
  if (!top || !horizon || !bottom) return std::nullopt;
  return Sky{*top, *horizon, *bottom};
}

// Edges count as inside, so an area contains itself, and a building may stand flush with the edge
// of the ground.
bool Area::contains(const Area& other) const {
  const Vec2 lo = min();
  const Vec2 hi = max();
  const Vec2 olo = other.min();
  const Vec2 ohi = other.max();
  return olo.x >= lo.x && olo.y >= lo.y && ohi.x <= hi.x && ohi.y <= hi.y;
}

// Shrinks the area by `margin` on each side first. With a side of 100 round 0 and a margin of 10,
// x may run from -40 to 40; a margin of 60 puts the lower bound at 10 and the upper at -10, so no
// point passes.
bool Area::contains(const Vec2& point, float margin) const {
  const Vec2 lo = min() + Vec2{margin};
  const Vec2 hi = max() - Vec2{margin};
  return point.x >= lo.x && point.y >= lo.y && point.x <= hi.x && point.y <= hi.y;
}

// Builds the rectangle common to both and asks whether it has any extent. The strict comparison
// makes touching edges no overlap.
bool Area::overlaps(const Area& other) const {
  const Vec2 lo = glm::max(min(), other.min());
  const Vec2 hi = glm::min(max(), other.max());
  return lo.x < hi.x && lo.y < hi.y;
}

bool Area::overlaps_circle(const Vec2& c, float radius) const {
  // The point of the area closest to `c`, or `c` itself when it lies inside, where the distance is
  // 0 and any radius above 0 overlaps.
  const Vec2 nearest = glm::clamp(c, min(), max());
  const Vec2 d = c - nearest;
  // Compares squares to spare the root. Touching is no overlap: an offset of (3, 4) with radius 5
  // gives 25 < 25, which is false.
  return glm::dot(d, d) < radius * radius;
}

// A street runs along both outer edges, so there is one more street than blocks each way: 3
// columns of 40 with streets of 10 measure 3 × 50 + 10 = 160.
Area StreetGrid::area() const {
  const float pitch = block_size + street_width;
  const Vec2 size{static_cast<float>(columns) * pitch + street_width, static_cast<float>(rows) * pitch + street_width};
  return Area{center, size};
}

// Block (0, 0) lies at the corner with the smallest coordinates, one street in from the edge. In a
// grid 160 wide round 0, with blocks of 40 and streets of 10, the first centre is at -80 + 10 + 20
// = -50 and the next ones at 0 and 50. The indices are not checked.
Area StreetGrid::block(int column, int row) const {
  const float pitch = block_size + street_width;
  const Vec2 first = area().min() + Vec2{street_width + block_size * 0.5F};
  return Area{first + Vec2{static_cast<float>(column), static_cast<float>(row)} * pitch, Vec2{block_size}};
}

float trunk_height(const Tree& tree) { return tree.height * (tree.kind == TreeKind::broadleaf ? 0.45F : 0.3F); }

// The lower limit holds for trees under about 5.7 high: a height of 2 would otherwise give 0.07.
float trunk_radius(const Tree& tree) { return std::max(0.2F, tree.height * 0.035F); }

// Also sets how much room check_markers demands round a tree, so a larger factor can make a city
// file fail that loaded before. A broadleaf tree 10 high keeps 3 units clear.
float crown_radius(const Tree& tree) { return tree.height * (tree.kind == TreeKind::broadleaf ? 0.3F : 0.22F); }

Loaded<CityData> read_city(const nlohmann::json& document, const std::string& file) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object(
          {"play_area", "ground", "streets", "harbour", "sun", "sky", "beacon", "buildings", "parks", "markers", "props"})) {
    return problems.error();
  }
  const auto play_area = read_play_area(root["play_area"]);
  const auto ground = read_ground(root["ground"]);
  const auto streets = read_streets(root["streets"]);
  const auto harbour = read_harbour(root["harbour"]);
  const auto sun = read_sun(root["sun"]);
  const auto sky = read_sky(root["sky"]);
  const auto beacon = read_beacon(root["beacon"]);
  auto buildings = read_list<Building>(root["buildings"], 0, 10000, read_building);
  auto parks = read_list<Park>(root["parks"], 0, 1000, read_park);
  // The least and the greatest count are the same, so the file must hold exactly kStartMarkerCount
  // markers.
  auto markers = read_list<Marker>(root["markers"], kStartMarkerCount, kStartMarkerCount, read_marker);
  // A file without props gets an empty list.
  auto props = root["props"].present() ? read_list<Prop>(root["props"], 0, 1000, read_prop) : std::vector<Prop>{};
  // The dereferences below rest on this test: a reader that returns nothing must also have
  // recorded a problem, or an empty optional would be read here.
  if (problems.any()) return problems.error();

  // The values are matched by position, so their order must follow the members of CityData.
  CityData city{
      *play_area,         *ground, *streets, *harbour, *sun, *sky, *beacon, std::move(*buildings), std::move(*parks),
      std::move(*markers), std::move(*props)};
  // These checks compare sections with one another, so they need the finished city; `root` only
  // lets them name the field at fault.
  check_layout(city, root);
  check_buildings(city, root["buildings"]);
  check_parks(city, root["parks"]);
  check_markers(city, root["markers"]);
  if (problems.any()) return problems.error();
  return city;
}

// For text already in memory; `file` is just the name that messages use.
Loaded<CityData> parse_city(std::string_view text, const std::string& file) {
  Loaded<nlohmann::json> document = parse_json(text, file);
  if (!document) return LoadError{document.error()};
  return read_city(document.value(), file);
}

Loaded<CityData> load_city(const std::filesystem::path& assets_dir) {
  const std::string file = asset_label(assets_dir, "city.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "city.json", file);
  if (!document) return LoadError{document.error()};
  return read_city(document.value(), file);
}

}  // namespace content
