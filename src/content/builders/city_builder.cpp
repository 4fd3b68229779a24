/*
 * Builds the city scene from a CityData value: ground, streets, lamps, buildings, parks, crates,
 * harbour, boundary walls, start markers and sun, all under one "City" root. build_city_world runs
 * the steps in turn; they share a Build record that carries the world, the data, the shape kit and
 * the root, and they store in its `out` the handles that the caller gets back. Plans are given on
 * the ground plane as Vec2, whose y is the scene's z. Most steps make a parent at an area's centre
 * and place the pieces relative to it, so the origin given to a piece must be the same centre.
 * load_city_world reads the data first, and apply_sky dresses a camera separately.
 */
#include "content/builders/city_builder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/builders/city_pieces.h"
#include "content/builders/layers.h"
#include "content/builders/shapes.h"
#include "engine/render/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/skybox.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/unfreeze_manager.h"
#include "gameplay/unfreeze_on_collision.h"
#include "render/mirror_reflection.h"
#include "render/moving_water_singleton.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// Surfaces lie in thin layers over the ground's top (y = 0); only the ground itself is solid. The
// steps between them are as small as a distant camera's depth precision allows.
constexpr float kLineTop = 0.05F;
constexpr float kPavementTop = 0.15F;
// Has to stay above kPavementTop: a block that a park covers only in part keeps its pavement, and
// the lawn must hide it there.
constexpr float kParkTop = 0.2F;
constexpr float kParkPathTop = 0.28F;
constexpr float kParkPathWidth = 3.0F;
constexpr float kLaneLineWidth = 0.4F;
// The sea only counts once the helicopter is in it, not when it skims the surface.
constexpr float kWaterVolumeDip = 0.3F;
// The end of the haze (the renderer's fog ends 900 from the eye).
constexpr float kReflectDistance = 900.0F;
// Mass grows with the edge length, not the volume: a crate of size 2 weighs 16 and one of size 3
// weighs 24.
constexpr float kPropMassPerUnit = 8.0F;
constexpr Vec4 kPropColor{0.62F, 0.45F, 0.26F, 1.0F};
// Boundary volumes reach this far below the ground, so nothing slips under them.
constexpr float kBoundaryFooting = 50.0F;

constexpr float kPierDeck = 0.8F;
// The least distance between pillars, not the exact one; add_pier stretches it so that the rows
// end at both ends of the pier.
constexpr float kPillarSpacing = 10.0F;
constexpr Vec4 kTimber{0.45F, 0.36F, 0.27F, 1.0F};
constexpr Vec4 kSeabed{0.36F, 0.34F, 0.28F, 1.0F};
constexpr Vec4 kLaneLine{0.9F, 0.88F, 0.78F, 1.0F};
constexpr Vec4 kLampPost{0.28F, 0.3F, 0.32F, 1.0F};
constexpr Vec4 kLampGlobe{1.0F, 0.95F, 0.78F, 1.0F};
constexpr float kLampHeight = 7.0F;
// Lamps stand on the street just off each block's corners.
constexpr float kLampKerbOffset = 1.2F;
// Ground units covered by one repeat of the texture: a strip of 400 by 160 gets 50 by 20 repeats.
// kWaterTile works the same way for the ripples.
constexpr float kGroundTile = 8.0F;
constexpr float kWaterTile = 90.0F;

/// A level of detail of the water shader: opaque, no reflection. The mirror raises it.
constexpr int kWaterOpaqueLod = 100;

// What the add_ steps share. It holds references to the world, the data and the root, so it must
// not outlive build_city_world; `out` is filled step by step and is the part that is returned.
struct Build {
  World& world;
  const CityData& city;
  ShapeKit kit;
  Transform& root;
  CityWorld out;
};

// Makes an empty parent at ground level, with `at.y` becoming z: {30, -40} lands at (30, 0, -40).
// The position is local, so it equals the plan's position only under a parent that stands at the
// origin.
GameObject& group(World& world, Transform& parent, std::string name, const Vec2& at) {
  GameObject& o = world.create_object(std::move(name), &parent);
  o.transform().set_local_position({at.x, 0.0F, at.y});
  return o;
}

/// A flat slab of `area` (placed relative to `origin`, the parent's ground position) whose top is
/// at `top`, `thickness` deep.
GameObject& slab(Build& b, Transform& parent, std::string name, const Area& area, const Vec2& origin, float top,
                 float thickness, std::shared_ptr<engine::Material> material) {
  // `origin` must be where `parent` stands, or the slab is shifted by the difference. With the
  // area centred on {120, 80} and the origin {100, 50}, the slab sits at x 20, z 30. A top of 0.15
  // and a thickness of 0.15 put its centre at 0.075 and its underside at 0.
  const Vec2 at = area.center - origin;
  return b.kit.add_shape(b.world, parent, std::move(name), b.kit.mesh(MeshKind::box), std::move(material),
                         {at.x, top - thickness * 0.5F, at.y}, {area.size.x, thickness, area.size.y});
}

GameObject& slab(Build& b, Transform& parent, std::string name, const Area& area, const Vec2& origin, float top,
                 float thickness, const Vec4& color) {
  return slab(b, parent, std::move(name), area, origin, top, thickness, b.kit.lit(color));
}

/// The ground's surface split around the street grid into pieces that do not overlap, so no two
/// surfaces fight over the same depth: the asphalt under the grid and grass around it.
std::vector<Area> grass_around(const Area& ground, const Area& grid) {
  const Vec2 lo = ground.min();
  const Vec2 hi = ground.max();
  const Vec2 glo = grid.min();
  const Vec2 ghi = grid.max();
  // The first two strips take the ground's full width and the last two only the grid's depth, so
  // the corners are covered once. For a ground from -100 to 100 and a grid from -60 to 60 that
  // gives two strips of 200 by 40 and two of 40 by 120.
  const std::vector<Area> all{Area::between({lo.x, lo.y}, {hi.x, glo.y}), Area::between({lo.x, ghi.y}, {hi.x, hi.y}),
                              Area::between({lo.x, glo.y}, {glo.x, ghi.y}),
                              Area::between({ghi.x, glo.y}, {hi.x, ghi.y})};
  std::vector<Area> out;
  for (const Area& a : all) {
    // A grid that reaches the ground's edge leaves a strip without width on that side, which is
    // dropped here.
    if (a.size.x > 0.0F && a.size.y > 0.0F) out.push_back(a);
  }
  return out;
}

void add_ground(Build& b) {
  const Ground& g = b.city.ground;
  GameObject& ground = group(b.world, b.root, "Ground", g.area.center);
  ground.set_tag(std::string(kGroundTag));
  auto& box = ground.add_component<engine::BoxCollider>();
  // One box carries the whole ground, asphalt and grass alike, and the slabs below are only its
  // looks. It is centred half its thickness down, so its top is exactly y = 0.
  box.set_size({g.area.size.x, g.thickness, g.area.size.y});
  box.set_center({0.0F, -g.thickness * 0.5F, 0.0F});
  Transform& t = ground.transform();
  const Area grid = b.city.streets.area();
  slab(b, t, "Asphalt", grid, g.area.center, 0.0F, g.thickness, b.city.streets.asphalt);
  const engine::TextureRef speckle = make_speckle_texture(64, 0.18F, 7U);
  int piece = 0;
  for (const Area& a : grass_around(g.area, grid)) {
    // Each strip needs a material of its own because the texture scale belongs to the material and
    // depends on the strip's size; the speckle texture itself is shared.
    auto grass = std::make_shared<engine::Material>("Standard");
    grass->set_color(g.color);
    grass->set_main_texture(speckle);
    grass->set_main_texture_scale(a.size / kGroundTile);
    slab(b, t, "Grass " + std::to_string(++piece), a, g.area.center, 0.0F, g.thickness, grass);
  }
  b.out.ground = ground;
}

bool under_park(const CityData& city, const Area& block) {
  for (const Park& p : city.parks) {
    // Only a block lying wholly inside a single park counts. A block that is partly covered, or
    // covered by two parks together, still gets its pavement.
    if (p.area.contains(block)) return true;
  }
  return false;
}

void add_streets(Build& b) {
  const StreetGrid& s = b.city.streets;
  const Area area = s.area();
  GameObject& streets = group(b.world, b.root, "Streets", area.center);
  Transform& t = streets.transform();
  for (int row = 0; row < s.rows; ++row) {
    for (int column = 0; column < s.columns; ++column) {
      const Area block = s.block(column, row);
      if (under_park(b.city, block)) continue;
      // The height is passed as both top and thickness, so the slab fills the space from the
      // ground up to kPavementTop. The lines, lawns and paths are made the same way.
      slab(b, t, "Block " + std::to_string(column) + "," + std::to_string(row), block, area.center, kPavementTop,
           kPavementTop, s.pavement);
    }
  }
  // The distance between the middles of neighbouring streets. With blocks of 60 and streets of 12
  // it is 72.
  const float pitch = s.block_size + s.street_width;
  const Vec2 first = area.min() + Vec2{s.street_width * 0.5F};
  for (int k = 0; k <= s.columns; ++k) {
    const Area line{{first.x + static_cast<float>(k) * pitch, area.center.y}, {kLaneLineWidth, area.size.y}};
    slab(b, t, "Line NS " + std::to_string(k), line, area.center, kLineTop, kLineTop, kLaneLine);
  }
  for (int k = 0; k <= s.rows; ++k) {
    const Area line{{area.center.x, first.y + static_cast<float>(k) * pitch}, {area.size.x, kLaneLineWidth}};
    slab(b, t, "Line EW " + std::to_string(k), line, area.center, kLineTop, kLineTop, kLaneLine);
  }
}

void add_street_lamp(Build& b, Transform& parent, const Vec2& at) {
  GameObject& lamp = group(b.world, parent, "Street Lamp", at);
  Transform& t = lamp.transform();
  // The cylinder mesh is two units high, so half the lamp's height serves as both its scale and
  // the height of its centre, and the post stands on the ground.
  b.kit.add_shape(b.world, t, "Post", MeshKind::cylinder, kLampPost, {0.0F, kLampHeight * 0.5F, 0.0F},
                  {0.25F, kLampHeight * 0.5F, 0.25F});
  b.kit.add_shape(b.world, t, "Globe", MeshKind::sphere, kLampGlobe, {0.0F, kLampHeight + 0.3F, 0.0F}, Vec3{0.8F});
  // The separate layer lets the harbour's mirror leave lamps out; see m_ReflectLayers in
  // add_harbour.
  set_mesh_layer(lamp, kStreetFurnitureLayer);
}

/// A lamp at every corner of every block, lighting the crossings.
void add_street_lamps(Build& b) {
  const StreetGrid& s = b.city.streets;
  const Area area = s.area();
  GameObject& lamps = group(b.world, b.root, "Street Lamps", area.center);
  for (int row = 0; row < s.rows; ++row) {
    for (int column = 0; column < s.columns; ++column) {
      const Area block = s.block(column, row);
      // The offset is added on both axes, so a lamp stands diagonally off the corner: for a block
      // of 60 it is 31.2 from the centre along x and along z. Blocks under a park get their lamps
      // too, since under_park is not asked here.
      const Vec2 half = block.size * 0.5F + Vec2{kLampKerbOffset};
      for (const Vec2 corner : {Vec2{-1.0F, -1.0F}, Vec2{1.0F, -1.0F}, Vec2{-1.0F, 1.0F}, Vec2{1.0F, 1.0F}}) {
        // The corner signs multiply `half` component by component. The area's centre is taken off
        // because the parent already stands there.
        add_street_lamp(b, lamps.transform(), block.center + corner * half - area.center);
      }
    }
  }
}

void add_buildings(Build& b) {
  GameObject& group_root = b.world.create_object("Buildings", &b.root);
  for (std::size_t i = 0; i < b.city.buildings.size(); ++i) {
    GameObject& building =
        build_building(b.world, b.kit, group_root.transform(), "Building " + std::to_string(i), b.city.buildings[i]);
    // Kept in the order of the data, so index i here, the name "Building i" and entry i of the
    // city's buildings mean the same building.
    b.out.buildings.emplace_back(building);
  }
}

void add_parks(Build& b) {
  for (std::size_t i = 0; i < b.city.parks.size(); ++i) {
    const Park& p = b.city.parks[i];
    GameObject& park = group(b.world, b.root, "Park " + std::to_string(i), p.area.center);
    Transform& t = park.transform();
    slab(b, t, "Lawn", p.area, p.area.center, kParkTop, kParkTop, p.color);
    const Vec4 path = b.city.streets.pavement;
    slab(b, t, "Path EW", Area{p.area.center, {p.area.size.x, kParkPathWidth}}, p.area.center, kParkPathTop,
         kParkPathTop, path);
    // Both paths have the same top and colour, so the square where they cross looks like one
    // surface.
    slab(b, t, "Path NS", Area{p.area.center, {kParkPathWidth, p.area.size.y}}, p.area.center, kParkPathTop,
         kParkPathTop, path);
    for (std::size_t j = 0; j < p.trees.size(); ++j) {
      // The tree's offset counts from the park's centre, and its foot is raised to kParkTop so
      // that it stands on the lawn, not in it.
      const Tree& tree = p.trees[j];
      GameObject& built =
          build_tree(b.world, b.kit, t, "Tree " + std::to_string(j), {tree.offset.x, kParkTop, tree.offset.y}, tree);
      set_mesh_layer(built, kTreesLayer);
    }
  }
}

std::shared_ptr<engine::Material> water_material(const Harbour& h) {
  auto m = std::make_shared<engine::Material>("RotorCity/Water");
  m->set_name("Harbour Water");
  m->shader().set_maximum_lod(kWaterOpaqueLod);
  m->set_color(h.color);
  m->set_main_texture(make_ripple_texture(128));
  // One ripple repeat per kWaterTile units, so the ripples keep their size in any harbour: 900 by
  // 450 gives 10 by 5 repeats.
  m->set_main_texture_scale(h.area.size / kWaterTile);
  m->set_float("_Alpha", 1.0F);
  m->set_float("_ReflectionIntensity", 0.35F);
  m->set_float("_ShoreLineIntensity", 1.0F);
  return m;
}

/// A deck level with the quay on two rows of pillars standing on the seabed. The deck is ground
/// to land on.
void add_pier(Build& b, Transform& harbour, std::string name, const Area& pier) {
  const Harbour& h = b.city.harbour;
  // A top at 0 puts the deck level with the ground, so its underside is at -kPierDeck, where the
  // pillars begin.
  GameObject& deck = slab(b, harbour, std::move(name), pier, h.area.center, 0.0F, kPierDeck, kTimber);
  deck.set_tag(std::string(kGroundTag));
  deck.add_component<engine::BoxCollider>();
  const float bottom = h.surface - h.depth;
  // From the underside of the deck down to the seabed. With the surface at -2 and a depth of 10
  // the seabed is at -12 and a pillar is 11.2 long.
  const float length = -kPierDeck - bottom;
  // The rows follow the longer side; a square pier runs along z.
  const bool along_z = pier.size.y >= pier.size.x;
  const float span = along_z ? pier.size.y : pier.size.x;
  // Rounding down means pillars are never closer than kPillarSpacing: a span of 35 gives 4 per
  // row, 11.67 apart.
  const auto count = static_cast<int>(span / kPillarSpacing) + 1;
  for (int k = 0; k < count; ++k) {
    // Spreads the pillars evenly from one end of the span to the other. The max keeps a pier
    // shorter than the spacing, with one pillar per row, from dividing by zero.
    const float run = -span * 0.5F + span * static_cast<float>(k) / static_cast<float>(std::max(1, count - 1));
    // Fractions of the pier's width from its middle, which sets each row a tenth of the width
    // inside the edge.
    for (float side : {-0.4F, 0.4F}) {
      const Vec2 at =
          pier.center - h.area.center + (along_z ? Vec2{side * pier.size.x, run} : Vec2{run, side * pier.size.y});
      b.kit
          .add_shape(b.world, harbour, "Pillar", MeshKind::cylinder, shade(kTimber, 0.7F),
                     {at.x, bottom + length * 0.5F, at.y}, {0.8F, length * 0.5F, 0.8F})
          .set_layer(kPropsLayer);
    }
  }
}

// Loose crates: hidden until the first flight, solid from the start.
void add_props(Build& b) {
  GameObject& manager = b.world.create_object("PhysicalProps", &b.root);
  for (std::size_t i = 0; i < b.city.props.size(); ++i) {
    const Prop& p = b.city.props[i];
    GameObject& prop = group(b.world, manager.transform(), "Prop " + std::to_string(i + 1), p.position);
    // The body, the collider and the visible crate hang on one object whose origin is the middle
    // of the crate's base. The box and the crate are therefore both raised by half the size, and
    // the prop rests on the ground.
    prop.add_component<engine::RigidBody>().set_mass(kPropMassPerUnit * p.size);
    auto& box = prop.add_component<engine::BoxCollider>();
    box.set_size(Vec3{p.size});
    box.set_center({0.0F, p.size * 0.5F, 0.0F});
    b.kit.add_shape(b.world, prop.transform(), "Crate", MeshKind::box, kPropColor, {0.0F, p.size * 0.5F, 0.0F},
                    Vec3{p.size})
        .set_layer(kPropsLayer);
    prop.add_component<UnfreezeOnCollision>();
  }
  // Called after the loop, when every prop hangs under the manager and has its
  // UnfreezeOnCollision. A prop added later would come after the list was made.
  manager.add_component<UnfreezeManager>().PopulateList();
}

void add_harbour(Build& b) {
  const Harbour& h = b.city.harbour;
  GameObject& harbour = group(b.world, b.root, "Harbour", h.area.center);
  Transform& t = harbour.transform();

  GameObject& water = b.world.create_object("Water Surface", &t);
  water.transform().set_local_position({0.0F, h.surface, 0.0F});
  // The plane mesh is 10 by 10 units, so a harbour 900 wide needs a scale of 90.
  water.transform().set_local_scale({h.area.size.x / 10.0F, 1.0F, h.area.size.y / 10.0F});
  water.add_component<engine::MeshFilter>(b.kit.mesh(MeshKind::plane));
  auto& surface = water.add_component<engine::MeshRenderer>(water_material(h));
  // The mirror's own layer, so the surface never shows in its reflection.
  water.set_layer(engine::LayerNames::kWater);
  auto& mirror = water.add_component<MirrorReflection>();
  // Trees, lamps and props are too small to read in rippled water; leaving them out saves their
  // draws.
  mirror.m_ReflectLayers = engine::kAllLayers & ~(engine::LayerMask{1} << kTreesLayer) &
                           ~(engine::LayerMask{1} << kStreetFurnitureLayer) & ~(engine::LayerMask{1} << kPropsLayer);
  // Past the end of the haze a reflected building is plain fog colour, hardly apart from the
  // reflected sky at the horizon.
  mirror.m_ReflectDistance = kReflectDistance;
  // Gets the very material the renderer draws with, so what is changed through it shows on the
  // water.
  water.add_component<MovingWaterSingleton>().m_SelfMaterial = surface.shared_material();
  b.out.water_surface = water;

  GameObject& volume = b.world.create_object("Water Volume", &t);
  volume.set_tag(std::string(kWaterTag));
  // The dip is taken off the top only, so the volume still ends at the seabed. With the surface at
  // -2 and a depth of 10 the box is 9.7 high and runs from -2.3 down to -12.
  const float deep = h.depth - kWaterVolumeDip;
  auto& box = volume.add_component<engine::BoxCollider>();
  box.set_size({h.area.size.x, deep, h.area.size.y});
  box.set_center({0.0F, h.surface - kWaterVolumeDip - deep * 0.5F, 0.0F});
  // A trigger reports the helicopter without holding it up; what stops a sinking body is the solid
  // seabed below.
  box.set_is_trigger(true);

  // The seabed's top is at the depth where the water volume and the pier pillars end, so a change
  // of the harbour's depth moves all three together.
  slab(b, t, "Seabed", h.area, h.area.center, h.surface - h.depth, 1.0F, kSeabed).add_component<engine::BoxCollider>();
  for (std::size_t i = 0; i < h.piers.size(); ++i) add_pier(b, t, "Pier " + std::to_string(i), h.piers[i]);
}

void add_boundary(Build& b, std::string name, const Area& area) {
  const PlayArea& p = b.city.play_area;
  GameObject& wall = b.world.create_object("Boundry " + name, &b.root);
  wall.set_tag(std::string(kBoundaryTag));
  wall.set_layer(kVolumeLayer);
  auto& box = wall.add_component<engine::BoxCollider>();
  box.set_size({area.size.x, p.boundary_height + kBoundaryFooting, area.size.y});
  // The centre lies midway between the wall's top and its footing. For a height of 200 the box is
  // 250 high, centred at 75, and reaches from -50 to 200.
  box.set_center({area.center.x, (p.boundary_height - kBoundaryFooting) * 0.5F, area.center.y});
  box.set_is_trigger(true);
}

void add_boundaries(Build& b) {
  const PlayArea& p = b.city.play_area;
  const float w = p.boundary_width;
  // The corners of the play area widened by the walls. Each wall takes the full widened length, so
  // they overlap at the corners and leave no gap there.
  const Vec2 lo = p.min - Vec2{w};
  const Vec2 hi = p.max + Vec2{w};
  const float mid_x = (lo.x + hi.x) * 0.5F;
  const float mid_z = (lo.y + hi.y) * 0.5F;
  // The walls stand outside the play area with their inner faces on its edge. For an area from
  // -500 to 500 and a width of 20, the west wall is centred at -510, covers -520 to -500 and is
  // 1040 long.
  add_boundary(b, "West", Area{{p.min.x - w * 0.5F, mid_z}, {w, hi.y - lo.y}});
  add_boundary(b, "East", Area{{p.max.x + w * 0.5F, mid_z}, {w, hi.y - lo.y}});
  add_boundary(b, "South", Area{{mid_x, p.min.y - w * 0.5F}, {hi.x - lo.x, w}});
  add_boundary(b, "North", Area{{mid_x, p.max.y + w * 0.5F}, {hi.x - lo.x, w}});
}

void add_markers(Build& b) {
  GameObject& parent = b.world.create_object("M_Assign_Parent", &b.root);
  for (std::size_t i = 0; i < b.city.markers.size(); ++i) {
    // The index is handed to the marker and is also its place in out.markers, so the order of the
    // markers in the data matters.
    GameObject& marker =
        build_start_marker(b.world, b.kit, parent.transform(), static_cast<int>(i), b.city.markers[i], b.city.beacon);
    b.out.markers.emplace_back(marker);
  }
  b.out.marker_parent = parent;
}

void add_sun(Build& b) {
  const Sun& s = b.city.sun;
  GameObject& sun = b.world.create_object("Sun", &b.root);
  sun.transform().set_local_position({0.0F, 300.0F, 0.0F});
  // Only the rotation matters to a directional light; the height set above does not change the
  // lighting. The two angles are pitch and heading, without roll.
  sun.transform().set_local_euler_angles({s.rotation.x, s.rotation.y, 0.0F});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.set_color(s.color);
  light.set_intensity(s.intensity);
  b.out.sun = sun;
}

}  // namespace

CityWorld build_city_world(World& world, const CityData& city) {
  // Stays open until the function returns, so every step below builds inside it.
  const World::BuildScope scope(world);
  // Done before any step, since the steps put their objects on these layers.
  name_layers(world);
  GameObject& root = world.create_object("City");
  Build b{world, city, ShapeKit{}, root.transform(), CityWorld{}};
  b.out.root = root;
  add_ground(b);
  add_streets(b);
  add_street_lamps(b);
  add_buildings(b);
  add_parks(b);
  add_props(b);
  add_harbour(b);
  add_boundaries(b);
  add_markers(b);
  add_sun(b);
  return b.out;
}

Loaded<CityWorld> load_city_world(World& world, const std::filesystem::path& assets_dir) {
  const Loaded<CityData> city = load_city(assets_dir);
  // A failed read returns before anything is created, so the world is left as it was.
  if (!city) return LoadError{city.error()};
  return build_city_world(world, city.value());
}

void apply_sky(GameObject& camera_object, const Sky& sky) {
  auto* skybox = camera_object.get_component<engine::Skybox>();
  // A skybox already on the object is reused, so calling this again changes the colours and adds
  // no second component.
  if (skybox == nullptr) skybox = &camera_object.add_component<engine::Skybox>();
  skybox->set_top_color(sky.top);
  skybox->set_horizon_color(sky.horizon);
  skybox->set_bottom_color(sky.bottom);
  // The colours also as a material, so cameras that copy this sky (a mirror's) show the same.
  auto material = std::make_shared<engine::Material>("Skybox/Gradient");
  material->set_color("_TopColor", sky.top);
  material->set_color("_HorizonColor", sky.horizon);
  material->set_color("_BottomColor", sky.bottom);
  skybox->set_material(std::move(material));
  // The sky shows only when the camera clears to it. An object without a camera still gets its
  // skybox, and its clear mode is then left to the caller.
  if (auto* camera = camera_object.get_component<engine::Camera>()) camera->set_clear_mode(engine::CameraClear::skybox);
}

}  // namespace content
