/*
 * Assembles buildings, trees and start markers from scaled primitive shapes, each under a new root
 * object placed at its foot. build_building picks a template by kind, and the templates stack
 * boxes through add_section and then add roof details. Positions are relative to the root and name
 * a shape's centre, so half of the height is added to whatever the shape stands on. Solid parts
 * get a collider on the shape itself, while triggers are separate objects without a mesh, made by
 * volume.
 */
#include "content/builders/city_pieces.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/builders/layers.h"
#include "engine/physics/collider.h"
#include "engine/core/world.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::World;

constexpr Vec4 kWindowGlass{0.17F, 0.22F, 0.29F, 1.0F};
constexpr Vec4 kTowerGlass{0.24F, 0.36F, 0.5F, 1.0F};
constexpr Vec4 kRoofMachinery{0.6F, 0.6F, 0.62F, 1.0F};
constexpr Vec4 kWarningLight{0.9F, 0.12F, 0.1F, 1.0F};
constexpr Vec4 kBark{0.42F, 0.29F, 0.18F, 1.0F};
// build_tree picks by position modulo the array's size: a foot at x 10, z 20 gives 70 + 60 = 130,
// and 130 % 3 = 1. Adding or removing a shade is safe for the index but recolours existing trees.
constexpr std::array<Vec4, 3> kLeaves{Vec4{0.24F, 0.47F, 0.2F, 1.0F}, Vec4{0.31F, 0.53F, 0.22F, 1.0F},
                                      Vec4{0.2F, 0.4F, 0.24F, 1.0F}};
constexpr Vec4 kNeedles{0.13F, 0.33F, 0.2F, 1.0F};

/// How a section's facade is banded with windows.
struct Windows {
  Vec4 glass{0.0F};
  // Height of one window strip.
  float band = 0.0F;
  // Rise from the bottom of one strip to the bottom of the next; 0 means no windows.
  float pitch = 0.0F;
};
constexpr Windows kOfficeWindows{kWindowGlass, 1.5F, 3.6F};
constexpr Windows kTowerWindows{kTowerGlass, 2.2F, 3.2F};
constexpr Windows kNoWindows{};

// Bands stand this far proud of the wall, so they never flicker against it.
constexpr float kBandDepth = 0.15F;

/// A solid box of `size` standing at height `base`, with window bands and a roof ledge.
void add_section(World& world, ShapeKit& kit, GameObject& root, const std::string& name, const Vec3& size, float base,
                 const Vec4& color, const Windows& windows) {
  Transform& t = root.transform();
  GameObject& body = kit.add_shape(world, t, name, MeshKind::box, color, {0.0F, base + size.y * 0.5F, 0.0F}, size);
  body.add_component<engine::BoxCollider>();
  // Each strip is one box passing right through the body, so only its rim shows, on all four sides
  // at once.
  const Vec3 band{size.x + 2.0F * kBandDepth, windows.band, size.z + 2.0F * kBandDepth};
  int floor = 0;
  // Strips start 2.5 above the base and must end more than 1 below the top. An office section 12
  // high gets strips at 2.5 and 6.1; the next, at 9.7, would reach 11.2, past the limit of 11. The
  // pitch test also keeps the loop from running forever, as y would not advance with a pitch of 0.
  for (float y = base + 2.5F; windows.pitch > 0.0F && y + windows.band < base + size.y - 1.0F; y += windows.pitch) {
    kit.add_shape(world, t, name + " Windows " + std::to_string(++floor), MeshKind::box, windows.glass,
                  {0.0F, y + windows.band * 0.5F, 0.0F}, band);
  }
  // The ledge fills the half unit above the section's top, which is why roof details elsewhere
  // start at height + 0.5.
  kit.add_shape(world, t, name + " Ledge", MeshKind::box, shade(color, 0.75F), {0.0F, base + size.y + 0.25F, 0.0F},
                {size.x + 0.5F, 0.5F, size.z + 0.5F});
}

void build_block(World& world, ShapeKit& kit, GameObject& root, const Building& b) {
  add_section(world, kit, root, "Body", b.size, 0.0F, b.color, kOfficeWindows);
  // Narrow roofs stay bare.
  if (b.size.x < 14.0F || b.size.z < 14.0F) return;
  kit.add_shape(world, root.transform(), "Roof Unit", MeshKind::box, kRoofMachinery,
                {b.size.x * 0.15F, b.size.y + 1.5F, -b.size.z * 0.1F}, {b.size.x * 0.25F, 2.0F, b.size.z * 0.2F})
      .set_layer(kPropsLayer);
}

void build_stepped(World& world, ShapeKit& kit, GameObject& root, const Building& b) {
  // The lower part takes 60% of the height: 30 splits into 18 and 12. Below a height of 6 both
  // minimums apply, so 5 gives 4 and 2 and the building stands 6 tall.
  const float lower = std::max(4.0F, b.size.y * 0.6F);
  add_section(world, kit, root, "Body", {b.size.x, lower, b.size.z}, 0.0F, b.color, kOfficeWindows);
  const Vec3 upper{b.size.x * 0.65F, std::max(2.0F, b.size.y - lower), b.size.z * 0.65F};
  add_section(world, kit, root, "Upper", upper, lower, shade(b.color, 1.08F), kOfficeWindows);
}

void build_tower(World& world, ShapeKit& kit, GameObject& root, const Building& b) {
  add_section(world, kit, root, "Body", b.size, 0.0F, b.color, kTowerWindows);
  Transform& t = root.transform();
  // Top of the ledge add_section puts on the body; the crown, mast and light stack up from here.
  const float roof = b.size.y + 0.5F;
  kit.add_shape(world, t, "Crown", MeshKind::box, shade(b.color, 0.85F), {0.0F, roof + 1.75F, 0.0F},
                {b.size.x * 0.55F, 3.5F, b.size.z * 0.55F});
  if (b.size.y < 45.0F) return;
  // Cylinders are two units tall before scaling, hence the half height in their scale. A tower of
  // 50 gets a mast of 6, scaled by 3 and centred at 57, with its light at 60.
  const float mast = b.size.y * 0.12F;
  kit.add_shape(world, t, "Mast", MeshKind::cylinder, kRoofMachinery, {0.0F, roof + 3.5F + mast * 0.5F, 0.0F},
                {0.5F, mast * 0.5F, 0.5F});
  kit.add_shape(world, t, "Mast Light", MeshKind::sphere, kWarningLight, {0.0F, roof + 3.5F + mast, 0.0F}, Vec3{1.0F});
}

void build_warehouse(World& world, ShapeKit& kit, GameObject& root, const Building& b) {
  add_section(world, kit, root, "Body", b.size, 0.0F, b.color, kNoWindows);
  Transform& t = root.transform();
  kit.add_shape(world, t, "Ridge", MeshKind::box, shade(b.color, 0.85F), {0.0F, b.size.y + 0.9F, 0.0F},
                {b.size.x, 0.8F, b.size.z * 0.3F});
  // Loading doors on both long sides, towards the quay and the street.
  for (float side : {-1.0F, 1.0F}) {
    // The door reaches from the ground to 60% of the wall. Its box sinks 0.05 into the wall and
    // stands 0.25 out, so the two faces never coincide.
    kit.add_shape(world, t, "Door", MeshKind::box, shade(b.color, 0.55F),
                  {0.0F, b.size.y * 0.3F, side * (b.size.z * 0.5F + 0.1F)}, {b.size.x * 0.35F, b.size.y * 0.6F, 0.3F});
  }
}

// Gives only the tagged object: the caller must add a collider and make it a trigger.
GameObject& volume(World& world, Transform& parent, std::string name, std::string_view tag) {
  GameObject& o = world.create_object(std::move(name), &parent);
  o.set_tag(std::string(tag));
  o.set_layer(kVolumeLayer);
  return o;
}

}  // namespace

GameObject& build_building(World& world, ShapeKit& kit, Transform& parent, std::string name, const Building& b) {
  GameObject& root = world.create_object(std::move(name), &parent);
  // The data's position is a point on the ground plan, so its y becomes the world's z.
  root.transform().set_local_position({b.position.x, 0.0F, b.position.y});
  // There is no default case, so a new kind needs its own entry here or its root stays empty.
  switch (b.kind) {
    case BuildingKind::block:
      build_block(world, kit, root, b);
      break;
    case BuildingKind::stepped:
      build_stepped(world, kit, root, b);
      break;
    case BuildingKind::tower:
      build_tower(world, kit, root, b);
      break;
    case BuildingKind::warehouse:
      build_warehouse(world, kit, root, b);
      break;
  }
  return root;
}

GameObject& build_tree(World& world, ShapeKit& kit, Transform& parent, std::string name, const Vec3& foot,
                       const Tree& tree) {
  GameObject& root = world.create_object(std::move(name), &parent);
  root.transform().set_local_position(foot);
  Transform& t = root.transform();
  const float trunk = trunk_height(tree);
  const float r = trunk_radius(tree);
  const float crown = crown_radius(tree);
  GameObject& stem = kit.add_shape(world, t, "Trunk", MeshKind::cylinder, kBark, {0.0F, trunk * 0.5F, 0.0F},
                                   {2.0F * r, trunk * 0.5F, 2.0F * r});
  // The size is in the stem's own unscaled units and matches the cylinder's 1 by 2 by 1 bounds;
  // the stem's scale then brings it to the trunk's real size.
  stem.add_component<engine::BoxCollider>().set_size({1.0F, 2.0F, 1.0F});

  // A child of the unscaled root rather than of a crown shape, so the collider sizes below are
  // plain world lengths.
  GameObject& leaves = volume(world, t, "Leaves", kTreeTag);
  if (tree.kind == TreeKind::broadleaf) {
    // Varied greens, picked by where the tree stands so a rebuild looks the same.
    const auto pick =
        static_cast<std::size_t>(std::abs(static_cast<int>(foot.x * 7.0F + foot.z * 3.0F))) % kLeaves.size();
    // Puts the top of the sphere exactly at the tree's height: height 10 with crown radius 3
    // centres it at 7.
    const float centre = tree.height - crown;
    kit.add_shape(world, t, "Crown", MeshKind::sphere, kLeaves[pick], {0.0F, centre, 0.0F}, Vec3{2.0F * crown});
    kit.add_shape(world, t, "Crown Side", MeshKind::sphere, shade(kLeaves[pick], 1.1F),
                  {crown * 0.45F, centre - crown * 0.35F, crown * 0.2F}, Vec3{1.3F * crown});
    leaves.transform().set_local_position({0.0F, centre, 0.0F});
    auto& sphere = leaves.add_component<engine::SphereCollider>();
    sphere.set_radius(crown * 1.1F);
    sphere.set_is_trigger(true);
    return root;
  }
  // The needles begin below the top of the trunk, so no gap shows between them.
  const float bottom = trunk * 0.7F;
  const float length = tree.height - bottom;
  // The two cones overlap: with a length of 10 the lower one fills 0 to 6.6 above `bottom` and the
  // upper one 3.6 to 10, ending at the tree's height.
  kit.add_shape(world, t, "Crown", MeshKind::cone, kNeedles, {0.0F, bottom + length * 0.33F, 0.0F},
                {2.0F * crown, length * 0.66F, 2.0F * crown});
  kit.add_shape(world, t, "Crown Top", MeshKind::cone, shade(kNeedles, 1.15F), {0.0F, bottom + length * 0.68F, 0.0F},
                {1.4F * crown, length * 0.64F, 1.4F * crown});
  leaves.transform().set_local_position({0.0F, bottom + length * 0.5F, 0.0F});
  auto& capsule = leaves.add_component<engine::CapsuleCollider>();
  capsule.set_radius(crown * 1.05F);
  // A capsule's height includes its round ends, so it may not fall below twice the radius, 2 *
  // 1.05 = 2.1 crowns; wide, low trees hit this minimum.
  capsule.set_height(std::max(length, 2.1F * crown));
  capsule.set_is_trigger(true);
  return root;
}

GameObject& build_start_marker(World& world, ShapeKit& kit, Transform& parent, int index, const Marker& marker,
                               const Beacon& beacon) {
  const std::string number = std::to_string(index + 1);
  GameObject& root = world.create_object("StartMarker " + number, &parent);
  root.transform().set_local_position({marker.position.x, 0.0F, marker.position.y});
  Transform& t = root.transform();
  const float r = beacon.radius;
  const float h = beacon.height;
  const Vec4 bright = shade(marker.color, 1.15F);

  kit.add_shape(world, t, "Pad", MeshKind::cylinder, engine::lerp(marker.color, Vec4{1.0F}, 0.6F), {0.0F, 0.12F, 0.0F},
                {2.0F * r, 0.06F, 2.0F * r});
  // The ring is 3 units wider than the column, so it stays visible around its foot.
  kit.add_shape(world, t, "Base", kit.ring(), kit.lit(marker.color), {0.0F, 0.3F, 0.0F},
                {2.0F * r + 3.0F, 0.6F, 2.0F * r + 3.0F});
  Vec4 glow = marker.color;
  // Only the column is translucent, so the rings around it and the ground behind it show through.
  glow.w = 0.3F;
  kit.add_shape(world, t, "Column", kit.mesh(MeshKind::cylinder), kit.see_through(glow), {0.0F, h * 0.5F, 0.0F},
                {2.0F * r, h * 0.5F, 2.0F * r});
  int ring = 0;
  // Fractions of the beacon's height; the last ring sits at the column's top.
  for (float at : {0.4F, 0.7F, 1.0F}) {
    kit.add_shape(world, t, "Ring " + std::to_string(++ring), kit.ring(), kit.lit(bright), {0.0F, h * at, 0.0F},
                  {2.3F * r, 1.2F, 2.3F * r});
  }

  // The trigger sits inside the column, so flying into the visible beacon offers the mission.
  GameObject& trigger = volume(world, t, number, kStartPointTag);
  auto& box = trigger.add_component<engine::BoxCollider>();
  box.set_size({1.5F * r, h, 1.5F * r});
  // The trigger object stands at the marker's foot, so the box is raised by half its height to
  // span from the ground to the top of the column.
  box.set_center({0.0F, h * 0.5F, 0.0F});
  box.set_is_trigger(true);
  return root;
}

}  // namespace content
