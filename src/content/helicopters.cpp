// The helicopters: reading assets/helicopters.json, the four airframe models, and the flyable,
// wreck and garage-display builds made from them.
//
//   reading            read_helicopters, load_helicopters
//   airframes          one builder per model: meshes under a parent, and the layout of its parts
//   flyable and wreck  make_flyable_helicopter
//   garage display     build_display_helicopter

#include "content/helicopters.h"

#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "content/assets.h"
#include "content/json_reader.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "gameplay/wings_rotator.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// ---- Reading ----

constexpr std::size_t kMaxHelicopters = 32;
// In metres per second squared; read_helicopter multiplies the mass by it to get the weight the
// engine has to beat.
constexpr float kGravity = 9.81F;
// The climb force is the engine force itself, so it must beat the weight with room to spare.
constexpr float kMinLiftMargin = 1.2F;

// Reads the eight flight values, each within its own range, and yields a result only when all
// eight are good.
std::optional<FlightTuning> read_tuning(const Field& f) {
  if (!f.object({"TurnForce", "ForwardForce", "ForwardTiltForce", "TurnTiltForce", "EffectiveHeight",
                 "turnTiltForcePercent", "turnForcePercent", "MaxEngineForce"})) {
    return std::nullopt;
  }
  const auto turn = f["TurnForce"].number(0.1F, 20.0F);
  const auto forward = f["ForwardForce"].number(0.0F, 100.0F);
  const auto forward_tilt = f["ForwardTiltForce"].number(0.0F, 60.0F);
  const auto turn_tilt = f["TurnTiltForce"].number(0.0F, 60.0F);
  const auto ceiling = f["EffectiveHeight"].number(10.0F, 1000.0F);
  const auto tilt_share = f["turnTiltForcePercent"].number(0.0F, 5.0F);
  const auto turn_share = f["turnForcePercent"].number(0.0F, 10.0F);
  const auto engine = f["MaxEngineForce"].number(1.0F, 100000.0F);
  if (!turn || !forward || !forward_tilt || !turn_tilt || !ceiling || !tilt_share || !turn_share || !engine) {
    return std::nullopt;
  }
  // Goes by position, so the order here must stay that of FlightTuning's fields. The compiler
  // can't tell one float from another.
  return FlightTuning{*turn, *forward, *forward_tilt, *turn_tilt, *ceiling, *tilt_share, *turn_share, *engine};
}

// Reads one helicopter and then tests it as a whole, since the engine force and the mass are each
// in range yet may not fit together.
std::optional<HelicopterSpec> read_helicopter(const Field& f) {
  if (!f.object({"name", "model", "rank", "colors", "body", "tuning"})) return std::nullopt;
  const Field colors = f["colors"];
  const Field body = f["body"];
  if (!colors.object({"body", "trim", "glass"}) || !body.object({"mass", "drag", "angular_drag"})) return std::nullopt;
  const auto name = f["name"].string();
  // Gives an index into kAirframeModels, which is cast to AirframeModel when the spec is built.
  // The names must therefore stand in the order of the enumerators.
  const auto model = f["model"].one_of(kAirframeModels, "model");
  const auto rank = f["rank"].integer(0, 100);
  const auto body_color = colors["body"].color();
  const auto trim_color = colors["trim"].color();
  const auto glass_color = colors["glass"].color();
  const auto mass = body["mass"].number(1.0F, 10000.0F);
  const auto drag = body["drag"].number(0.0F, 10.0F);
  const auto angular_drag = body["angular_drag"].number(0.0F, 20.0F);
  const auto tuning = read_tuning(f["tuning"]);
  if (!name || !model || !rank || !body_color || !trim_color || !glass_color || !mass || !drag || !angular_drag ||
      !tuning) {
    return std::nullopt;
  }
  if (name->empty()) {
    f["name"].fail("must not be empty");
    return std::nullopt;
  }
  // A 2000 kg helicopter weighs 19620 N and needs an engine force of at least 23544, a fifth more
  // than its weight. The message gives both figures cut to whole numbers.
  const float weight = *mass * kGravity;
  if (tuning->MaxEngineForce < weight * kMinLiftMargin) {
    f["tuning"]["MaxEngineForce"].fail("too weak to lift " + std::to_string(static_cast<int>(*mass)) +
                                       " kg: needs at least " +
                                       std::to_string(static_cast<int>(weight * kMinLiftMargin)));
    return std::nullopt;
  }
  return HelicopterSpec{.name = *name,
                        .model = static_cast<AirframeModel>(*model),
                        .rank = *rank,
                        .body_color = *body_color,
                        .trim_color = *trim_color,
                        .glass_color = *glass_color,
                        .mass = *mass,
                        .drag = *drag,
                        .angular_drag = *angular_drag,
                        .tuning = *tuning};
}

/// Three whole numbers of degrees per frame.
std::optional<std::array<int, 3>> read_spin(const Field& f) {
  // The count is fixed at three, one entry per axis, so at(i) in the loop stays within the list.
  const auto axes = f.array(3, 3);
  if (!axes) return std::nullopt;
  std::array<int, 3> spin{};
  for (std::size_t i = 0; i < spin.size(); ++i) {
    // Whole degrees only, at most a quarter turn per frame either way.
    const auto degrees = axes->at(i).integer(-90, 90);
    if (!degrees) return std::nullopt;
    spin.at(i) = *degrees;
  }
  return spin;
}

// Reads the podium's place and the camera's orbit around it. One bad value drops the whole garage,
// and the caller then returns the recorded problem.
std::optional<GarageSpec> read_garage(const Field& f) {
  if (!f.object({"position", "orbit_radius", "orbit_height", "orbit_speed", "rotor_spin"})) return std::nullopt;
  const auto position = f["position"].vec2(-5000.0F, 5000.0F);
  const auto radius = f["orbit_radius"].number(3.0F, 100.0F);
  const auto height = f["orbit_height"].number(0.5F, 50.0F);
  const auto speed = f["orbit_speed"].number(0.1F, 50.0F);
  const auto spin = read_spin(f["rotor_spin"]);
  if (!position || !radius || !height || !speed || !spin) return std::nullopt;
  return GarageSpec{*position, *radius, *height, *speed, *spin};
}

/// Garage order rules: the first helicopter flies free, and names tell the helicopters apart.
void check_garage_order(const std::vector<HelicopterSpec>& helicopters, const Field& list) {
  // front() needs at least one helicopter; read_helicopters sees to that by asking for a list of
  // one or more.
  if (helicopters.front().rank != 0) list.at(0)["rank"].fail("the first helicopter flies free: expected 0");
  // Collects the names seen so far. With three equal names the second and the third are both
  // reported and the first is left alone. Index i means the same entry in both lists because one
  // spec was stored per entry.
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < helicopters.size(); ++i) {
    if (!names.insert(helicopters[i].name).second) list.at(i)["name"].fail("used by an earlier helicopter");
  }
}

// ---- Airframes ----

enum class Paint : std::uint8_t { body, trim, glass, dark };

// Replaces the alpha of the design's glass colour in Parts::glass, so the alpha given in the data
// has no effect on the glass.
constexpr float kGlassOpacity = 0.8F;
constexpr float kBladeThickness = 0.07F;
constexpr float kBlurOpacity = 0.22F;
// Shared by the solid blades, their cap and the blurred disc, so the rotor keeps its tone when one
// gives way to the other. The disc only lowers the alpha.
constexpr Vec4 kBladeColor{0.16F, 0.17F, 0.19F, 1.0F};
// Not part of a palette, so it is the same on every design and the burnt palette of a wreck does
// not change it.
constexpr Vec4 kDarkColor{0.12F, 0.12F, 0.13F, 1.0F};
// A wreck keeps a little of its colours under the soot.
constexpr float kBurntShade = 0.3F;

// The colours one build is painted in. The same airframe code makes an intact helicopter or a
// wreck depending on which palette it is handed.
struct Palette {
  Vec4 body;
  Vec4 trim;
  Vec4 glass;
};

/// Adds meshes under one parent in one palette.
struct Parts {
  // The first three members are borrowed, so a Parts must not outlive the build call it is made
  // for. add_airframe fills the members by position, so their order matters.
  World& world;
  ShapeKit& kit;
  Transform& parent;
  Palette palette;

  // Glass goes its own way because it needs a see-through material; the other paints become a
  // plain colour. Position, scale and angles are relative to `parent`. The angles are set after
  // the shape is made, because add_shape takes only place and scale.
  GameObject& add(std::string name, MeshKind kind, Paint paint, const Vec3& at, const Vec3& scale,
                  const Vec3& euler = Vec3{0.0F}) const {
    GameObject& o = paint == Paint::glass
                        ? glass(std::move(name), kind, at, scale)
                        : kit.add_shape(world, parent, std::move(name), kind, color(paint), at, scale);
    o.transform().set_local_euler_angles(euler);
    return o;
  }

 private:
  [[nodiscard]] Vec4 color(Paint paint) const {
    switch (paint) {
      case Paint::body: return palette.body;
      case Paint::trim: return palette.trim;
      // add() sends glass to glass() before it gets here; the case keeps the switch complete.
      case Paint::glass: return palette.glass;
      case Paint::dark: return kDarkColor;
    }
    // Reached only by a value that is none of the enumerators.
    return palette.body;
  }
  // Works on a copy of the palette's colour and changes only its alpha, so a wreck's glass is
  // darker but just as transparent as that of an intact helicopter.
  GameObject& glass(std::string name, MeshKind kind, const Vec3& at, const Vec3& scale) const {
    Vec4 tint = palette.glass;
    tint.w = kGlassOpacity;
    return kit.add_shape(world, parent, std::move(name), kit.mesh(kind), kit.see_through(tint), at, scale);
  }
};

// One rotor as the builders describe it: the hub in root space, the blade length from hub to tip,
// the number of blades and the width of a blade. The builders fill it by position in this order.
struct RotorLayout {
  Vec3 hub{0.0F};
  float radius = 1.0F;
  int blades = 2;
  float chord = 0.2F;
};

/// A box collider on the root, in root space.
struct BoxShape {
  Vec3 center{0.0F};
  Vec3 size{1.0F};
};

/// Where an airframe's parts are, in root space.
struct AirframeLayout {
  // The defaults here are only placeholders: each of the four builders sets all the fields. A new
  // builder has to do the same, or its fittings end up at the root's origin.
  RotorLayout main;
  RotorLayout tail;
  /// The cabin (reaching down to the landing gear's foot at y = 0) and the tail boom.
  std::array<BoxShape, 2> colliders;
  Vec3 rope{0.0F};
  // A single point, not mirrored: the four models put it on the +x side.
  Vec3 missile_spot{0.0F};
  Vec3 blinker{0.0F};
  Vec3 water_tank{0.0F};
};

// Rotations that lay the y-axis primitives (cylinder, capsule, cone) along z or x.
constexpr Vec3 kAlongZ{90.0F, 0.0F, 0.0F};
// Lays a cone the opposite way to kAlongZ. It matters only for shapes whose ends differ: the
// gunship's nose tapers forward with one, the transport's tail backward with the other.
constexpr Vec3 kAlongMinusZ{-90.0F, 0.0F, 0.0F};
constexpr Vec3 kAlongX{0.0F, 0.0F, 90.0F};

// Builds two skids and four struts. The skid's box is centred at 0.07 and 0.13 high, so it runs
// from 0.005 to 0.135, just above the foot at y = 0. The struts run from 0.05 to 0.75 and so start
// inside the skid.
void skids(const Parts& p, float x, float length, float z, std::array<float, 2> struts) {
  for (const float side : {-x, x}) {
    p.add("Skid", MeshKind::box, Paint::trim, {side, 0.07F, z}, {0.13F, 0.13F, length});
    for (const float s : struts) {
      // The struts stand slightly inward: with x = 0.85 their centres are at 0.7225, closer to the
      // cabin than the skids.
      p.add("Strut", MeshKind::box, Paint::trim, {side * 0.85F, 0.4F, s}, {0.1F, 0.7F, 0.1F});
    }
  }
}

// `at` is the centre of the wheel, so its height must be half the diameter for the wheel to touch
// y = 0. The cylinder's y scale is half its length, hence half the width, and kAlongX turns that
// length into the axle.
void wheel(const Parts& p, const Vec3& at, float diameter, float width) {
  p.add("Wheel", MeshKind::cylinder, Paint::dark, at, {diameter, width * 0.5F, diameter}, kAlongX);
  // The leg's centre is half a diameter above the axle and the leg is one diameter high, so it
  // starts at the axle: from 0.35 to 1.05 for a 0.7 m wheel.
  p.add("Leg", MeshKind::box, Paint::trim, at + Vec3{0.0F, diameter * 0.5F, 0.0F}, {0.12F, diameter, 0.12F});
}

/// A light two-seater: a bubble cockpit, a slim boom, skids and a two-blade rotor.
AirframeLayout build_scout(const Parts& p) {
  p.add("Cabin", MeshKind::sphere, Paint::body, {0.0F, 1.55F, 0.5F}, {2.0F, 2.0F, 2.9F});
  // Larger than the cabin only at the front and top: it ends at z = 2.15 against the cabin's 1.95,
  // and at y = 2.625 against 2.55. The rest of it is hidden inside the cabin.
  p.add("Bubble", MeshKind::sphere, Paint::glass, {0.0F, 1.85F, 1.15F}, {1.75F, 1.55F, 2.0F});
  // A cylinder's y scale is half its length, so this boom is 4.6 m long and runs from z = -5.0 to
  // -0.4. Its front end lies inside the cabin, which leaves no gap.
  p.add("Boom", MeshKind::cylinder, Paint::body, {0.0F, 1.85F, -2.7F}, {0.36F, 2.3F, 0.36F}, kAlongZ);
  p.add("Fin", MeshKind::box, Paint::trim, {0.0F, 2.45F, -4.75F}, {0.12F, 1.3F, 0.75F});
  p.add("Stabiliser", MeshKind::box, Paint::trim, {0.0F, 1.85F, -4.3F}, {1.7F, 0.08F, 0.45F});
  p.add("Mast", MeshKind::cylinder, Paint::dark, {0.0F, 2.75F, 0.5F}, {0.22F, 0.18F, 0.22F});
  skids(p, 0.85F, 3.3F, 0.5F, {1.3F, -0.3F});
  AirframeLayout l;
  // The hub sits just above the mast, whose top is at 2.75 + 0.18 = 2.93. Moving the mast means
  // moving the hub along with it.
  l.main = {{0.0F, 2.95F, 0.5F}, 4.3F, 2, 0.3F};
  // The hub is set off to the side so that the blades turn beside the fin, which reaches only to x
  // = 0.06.
  l.tail = {{0.24F, 2.0F, -4.85F}, 0.75F, 2, 0.12F};
  // The cabin box must end at y = 0, and 1.2 less half of 2.4 does. The root stands on that face,
  // so its height and centre have to change together. The two boxes overlap slightly, at z = -1.15
  // to -1.1.
  l.colliders = {BoxShape{{0.0F, 1.2F, 0.5F}, {1.9F, 2.4F, 3.3F}}, BoxShape{{0.0F, 1.85F, -3.1F}, {0.4F, 0.4F, 4.0F}}};
  l.rope = {0.0F, 0.25F, 0.5F};
  l.missile_spot = {1.1F, 1.0F, 1.3F};
  // Just above the top of the fin, at 2.45 + 0.65 = 3.1, so that the lamp sits on its tip. The
  // other models follow the same rule.
  l.blinker = {0.0F, 3.15F, -4.85F};
  l.water_tank = {0.0F, 0.45F, 0.4F};
  return l;
}

/// A boxy cabin helicopter with a four-blade rotor, side windows and skids.
AirframeLayout build_utility(const Parts& p) {
  p.add("Cabin", MeshKind::box, Paint::body, {0.0F, 1.75F, 0.4F}, {2.3F, 2.2F, 4.2F});
  // Centred on the cabin's front face at z = 2.5, so the rear half is hidden and the front half
  // rounds off the box.
  p.add("Nose", MeshKind::sphere, Paint::body, {0.0F, 1.6F, 2.5F}, {2.25F, 1.95F, 1.8F});
  p.add("Windscreen", MeshKind::sphere, Paint::glass, {0.0F, 2.0F, 2.75F}, {1.95F, 1.25F, 1.25F});
  // The cabin's side is at x = 1.15 and the pane is 0.04 thick around 1.16, so it stands out by
  // 0.03. Flush with the wall it would flicker or vanish.
  for (const float side : {-1.16F, 1.16F}) {
    p.add("Window", MeshKind::box, Paint::glass, {side, 2.0F, 0.5F}, {0.04F, 0.75F, 2.6F});
  }
  // A band around the whole cabin, made as a box a little wider and longer than the cabin itself.
  // The extra 0.02 on each side keeps its faces from coinciding with the walls.
  p.add("Stripe", MeshKind::box, Paint::trim, {0.0F, 1.3F, 0.4F}, {2.34F, 0.28F, 4.22F});
  p.add("Engine", MeshKind::box, Paint::trim, {0.0F, 3.1F, -0.2F}, {1.4F, 0.6F, 2.6F});
  p.add("Boom", MeshKind::cylinder, Paint::body, {0.0F, 2.25F, -4.3F}, {0.46F, 2.6F, 0.46F}, kAlongZ);
  p.add("Fin", MeshKind::box, Paint::trim, {0.0F, 3.05F, -6.6F}, {0.15F, 1.8F, 1.0F});
  p.add("Stabiliser", MeshKind::box, Paint::trim, {0.0F, 2.3F, -6.1F}, {2.2F, 0.1F, 0.6F});
  p.add("Mast", MeshKind::cylinder, Paint::dark, {0.0F, 3.5F, 0.0F}, {0.24F, 0.12F, 0.24F});
  skids(p, 1.1F, 4.4F, 0.5F, {1.6F, -0.8F});
  AirframeLayout l;
  l.main = {{0.0F, 3.65F, 0.0F}, 5.6F, 4, 0.32F};
  l.tail = {{0.3F, 3.0F, -6.75F}, 1.0F, 2, 0.16F};
  // The cabin box reaches forward to z = 3.6, past the nose at 3.4, and down to 1.4 - 1.4 = 0.
  l.colliders = {BoxShape{{0.0F, 1.4F, 0.8F}, {2.3F, 2.8F, 5.6F}}, BoxShape{{0.0F, 2.25F, -4.5F}, {0.5F, 0.5F, 4.4F}}};
  l.rope = {0.0F, 0.25F, 0.4F};
  l.missile_spot = {1.3F, 1.0F, 1.5F};
  l.blinker = {0.0F, 4.0F, -6.7F};
  l.water_tank = {0.0F, 0.45F, 0.3F};
  return l;
}

/// A narrow attack helicopter: tandem canopy, stub wings with pods, wheels.
AirframeLayout build_gunship(const Parts& p) {
  // The capsule is laid along z, so its y scale gives the length of the fuselage, while its x and
  // z scales give the width and the height.
  p.add("Fuselage", MeshKind::capsule, Paint::body, {0.0F, 1.7F, 0.0F}, {1.4F, 3.0F, 1.7F}, kAlongZ);
  p.add("Nose", MeshKind::cone, Paint::body, {0.0F, 1.6F, 3.55F}, {1.15F, 1.3F, 1.15F}, kAlongZ);
  p.add("Canopy", MeshKind::capsule, Paint::glass, {0.0F, 2.35F, 1.2F}, {0.9F, 1.4F, 0.9F}, kAlongZ);
  p.add("Wings", MeshKind::box, Paint::trim, {0.0F, 1.5F, -0.2F}, {4.2F, 0.15F, 1.0F});
  for (const float side : {-2.0F, 2.0F}) {
    // The pods hang near the wing tips, at 2.0 of 2.1 m. Their tops at 1.48 reach into the wing,
    // whose underside is at 1.425, so they look attached without a pylon.
    p.add("Pod", MeshKind::cylinder, Paint::trim, {side, 1.3F, 0.0F}, {0.36F, 0.9F, 0.36F}, kAlongZ);
  }
  p.add("Engine", MeshKind::box, Paint::trim, {0.0F, 2.7F, -0.4F}, {1.1F, 0.55F, 2.4F});
  p.add("Boom", MeshKind::cylinder, Paint::body, {0.0F, 1.9F, -4.6F}, {0.42F, 2.2F, 0.42F}, kAlongZ);
  p.add("Fin", MeshKind::box, Paint::trim, {0.0F, 2.7F, -6.6F}, {0.15F, 1.8F, 0.9F});
  p.add("Stabiliser", MeshKind::box, Paint::trim, {0.0F, 1.9F, -6.0F}, {2.0F, 0.1F, 0.5F});
  p.add("Mast", MeshKind::cylinder, Paint::dark, {0.0F, 3.05F, -0.2F}, {0.22F, 0.12F, 0.22F});
  // Two main wheels and a smaller tail wheel. Each height is half the diameter, 0.35 for 0.7 and
  // 0.25 for 0.5, so all three stand on y = 0.
  for (const float side : {-0.8F, 0.8F}) wheel(p, {side, 0.35F, 1.6F}, 0.7F, 0.24F);
  wheel(p, {0.0F, 0.25F, -5.8F}, 0.5F, 0.16F);
  AirframeLayout l;
  l.main = {{0.0F, 3.2F, -0.2F}, 6.0F, 4, 0.3F};
  l.tail = {{0.25F, 2.85F, -6.75F}, 1.0F, 2, 0.16F};
  // Again centred at half its height, 1.35 of 2.7, to put the lower face at y = 0. It runs from z
  // = -3.5 to 4.1 and so takes in the nose as well as the fuselage.
  l.colliders = {BoxShape{{0.0F, 1.35F, 0.3F}, {1.6F, 2.7F, 7.6F}},
                 BoxShape{{0.0F, 1.9F, -4.6F}, {0.45F, 0.45F, 4.4F}}};
  l.rope = {0.0F, 0.5F, 0.0F};
  // Just under the pod on the +x side, whose lower edge is at 1.12, so missiles appear to leave
  // from that pod.
  l.missile_spot = {2.0F, 1.1F, 0.6F};
  l.blinker = {0.0F, 3.65F, -6.6F};
  l.water_tank = {0.0F, 0.6F, 0.0F};
  return l;
}

/// A heavy lifter: a long cabin with windows, twin engines, a raised tail and wheels.
AirframeLayout build_transport(const Parts& p) {
  p.add("Cabin", MeshKind::box, Paint::body, {0.0F, 2.1F, 0.0F}, {3.0F, 2.8F, 8.0F});
  p.add("Nose", MeshKind::sphere, Paint::body, {0.0F, 2.0F, 4.0F}, {3.0F, 2.7F, 2.4F});
  p.add("Cockpit", MeshKind::sphere, Paint::glass, {0.0F, 2.65F, 4.45F}, {2.6F, 1.3F, 1.6F});
  p.add("Stripe", MeshKind::box, Paint::trim, {0.0F, 1.1F, 0.0F}, {3.02F, 0.3F, 8.02F});
  // Four windows on either side, eight in all. They are centred 0.01 outside the wall at x = 1.5
  // and so show on its face.
  for (const float z : {-2.4F, -0.8F, 0.8F, 2.4F}) {
    for (const float side : {-1.51F, 1.51F}) {
      p.add("Window", MeshKind::box, Paint::glass, {side, 2.5F, z}, {0.04F, 0.6F, 0.8F});
    }
  }
  // Turned backward so that the cabin narrows toward the boom.
  p.add("Tail", MeshKind::cone, Paint::body, {0.0F, 2.6F, -5.8F}, {2.4F, 3.6F, 2.2F}, kAlongMinusZ);
  p.add("Boom", MeshKind::cylinder, Paint::body, {0.0F, 3.3F, -8.5F}, {0.62F, 2.6F, 0.62F}, kAlongZ);
  p.add("Fin", MeshKind::box, Paint::trim, {0.0F, 4.8F, -10.8F}, {0.2F, 2.8F, 1.6F});
  p.add("Stabiliser", MeshKind::box, Paint::trim, {0.0F, 3.4F, -10.2F}, {3.2F, 0.12F, 0.9F});
  for (const float side : {-0.9F, 0.9F}) {
    p.add("Engine", MeshKind::cylinder, Paint::trim, {side, 3.8F, 0.4F}, {0.9F, 1.6F, 0.9F}, kAlongZ);
  }
  p.add("Mast", MeshKind::cylinder, Paint::dark, {0.0F, 4.3F, 0.3F}, {0.3F, 0.2F, 0.3F});
  // Two axles with two wheels each. The centres at 1.55 lie just outside the cabin's side at 1.5,
  // and a height of 0.45 under a 0.9 m wheel puts it on y = 0.
  for (const float z : {2.8F, -2.4F}) {
    for (const float side : {-1.55F, 1.55F}) wheel(p, {side, 0.45F, z}, 0.9F, 0.4F);
  }
  AirframeLayout l;
  l.main = {{0.0F, 4.55F, 0.3F}, 7.2F, 5, 0.4F};
  l.tail = {{0.35F, 5.0F, -11.1F}, 1.4F, 3, 0.2F};
  // The lower face is at 1.95 - 1.95 = 0 as on the other models. Forward the box reaches z = 5.4,
  // just beyond the cockpit glass at 5.25.
  l.colliders = {BoxShape{{0.0F, 1.95F, 0.2F}, {3.1F, 3.9F, 10.4F}}, BoxShape{{0.0F, 3.3F, -8.4F}, {0.7F, 0.7F, 5.2F}}};
  l.rope = {0.0F, 0.6F, 0.0F};
  l.missile_spot = {1.7F, 1.6F, 2.0F};
  l.blinker = {0.0F, 6.3F, -10.9F};
  l.water_tank = {0.0F, 0.5F, 0.0F};
  return l;
}

// Adds the meshes and returns the layout in one step, so the rotors, colliders and fittings placed
// afterwards match the model that was built.
AirframeLayout build_airframe(const Parts& p, AirframeModel model) {
  switch (model) {
    case AirframeModel::scout: return build_scout(p);
    case AirframeModel::utility: return build_utility(p);
    case AirframeModel::gunship: return build_gunship(p);
    case AirframeModel::transport: return build_transport(p);
  }
  // A value without a case above is built as the scout, so the caller gets a full layout in any
  // event.
  return build_scout(p);
}

// By position, in the order body, trim, glass. All three have the same type, so a swap would only
// show on screen.
Palette palette_of(const HelicopterSpec& design) { return {design.body_color, design.trim_color, design.glass_color}; }

Palette burnt(const Palette& p) {
  return {shade(p.body, kBurntShade), shade(p.trim, kBurntShade), shade(p.glass, kBurntShade)};
}

/// A group child of `parent` at `at`.
GameObject& group(World& world, Transform& parent, std::string name, const Vec3& at = Vec3{0.0F},
                  const Vec3& euler = Vec3{0.0F}) {
  // Makes an empty object to hang meshes or components on. Place and angles are relative to the
  // parent.
  GameObject& o = world.create_object(std::move(name), &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_euler_angles(euler);
  return o;
}

/// The airframe's meshes under a child "Airframe" of `root`.
AirframeLayout add_airframe(World& world, ShapeKit& kit, GameObject& root, const HelicopterSpec& design,
                            const Palette& palette) {
  // Stays at the root's origin without a turn, so the coordinates in the airframe builders are
  // root space. The layout they return is used directly on the root and depends on this.
  GameObject& frame = group(world, root.transform(), "Airframe");
  return build_airframe(Parts{world, kit, frame.transform(), palette}, design.model);
}

/// Solid blades in the hub's x-z plane around its y axis.
void add_blades(World& world, ShapeKit& kit, Transform& hub, const RotorLayout& rotor) {
  // Created under the hub before anything else, because add_rotor fetches the blades as child 0.
  GameObject& blades = group(world, hub, "MainBlades");
  for (int i = 0; i < rotor.blades; ++i) {
    // Spreads the blades evenly: four stand at 0, 90, 180 and 270 degrees, three at 0, 120 and
    // 240.
    const float angle = 360.0F * static_cast<float>(i) / static_cast<float>(rotor.blades);
    const float radians = glm::radians(angle);
    // Each blade is a box whose long side is its z axis. Its centre goes half a radius out, so
    // with a radius of 4.3 it sits at 2.15 and the blade runs from the hub to the tip at 4.3.
    GameObject& blade = kit.add_shape(world, blades.transform(), "Blade", MeshKind::box, kBladeColor,
                                      Vec3{std::sin(radians), 0.0F, std::cos(radians)} * (rotor.radius * 0.5F),
                                      {rotor.chord, kBladeThickness, rotor.radius});
    // The same angle as in the position: turned by it about y, the blade's z axis points along
    // (sin, 0, cos), away from the hub. If the two differed, the blades would lie askew.
    blade.transform().set_local_euler_angles({0.0F, angle, 0.0F});
  }
  // Covers the middle, where the inner ends of the blades meet. It is twice as wide as a blade
  // and, since a cylinder's y scale is half its height, twice as thick.
  kit.add_shape(world, blades.transform(), "Cap", MeshKind::cylinder, kBladeColor, Vec3{0.0F},
                {rotor.chord * 2.0F, kBladeThickness, rotor.chord * 2.0F});
}

/// The motion-blurred disc: hidden until the blades spin up off the ground.
void add_blur_disc(World& world, ShapeKit& kit, Transform& hub, const RotorLayout& rotor) {
  // Same colour as the blades with the alpha cut to 0.22, so that what lies behind the rotor stays
  // visible.
  Vec4 tint = kBladeColor;
  tint.w = kBlurOpacity;
  // The x and z scales are diameters, hence twice the radius: the disc covers just the circle the
  // blade tips sweep, 8.6 m across for a radius of 4.3.
  GameObject& disc = kit.add_shape(world, hub, "BlurBlades", kit.mesh(MeshKind::cylinder), kit.see_through(tint),
                                   Vec3{0.0F}, {rotor.radius * 2.0F, 0.01F, rotor.radius * 2.0F});
  disc.set_active(false);
}

// The tail hub is turned so that its y axis points sideways: both rotors then spin about their
// hub's own y axis in the garage, and the tail rotor's blades stand upright.
constexpr Vec3 kTailHubTurn{0.0F, 0.0F, 90.0F};

// ---- Flyable helicopter and wreck ----

constexpr float kEngineVolume = 0.55F;

// Puts both boxes on the one object that also carries the rigid body. The boxes are in root space,
// so that object must be the root or, as with the wreck's Body, lie at its origin without a turn.
void add_colliders(GameObject& object, const AirframeLayout& layout) {
  for (const BoxShape& box : layout.colliders) {
    auto& collider = object.add_component<engine::BoxCollider>();
    collider.set_center(box.center);
    collider.set_size(box.size);
  }
}

HeliRotorController& add_rotor(World& world, ShapeKit& kit, GameObject& root, std::string name,
                               const RotorLayout& rotor, const Vec3& turn, HeliRotorController::Axis axis) {
  GameObject& hub = group(world, root.transform(), std::move(name), rotor.hub, turn);
  // The order of these two calls fixes the children: the blades become child 0 and the disc child
  // 1, which is how they are picked up below. Nothing else may be added to the hub before them.
  add_blades(world, kit, hub.transform(), rotor);
  add_blur_disc(world, kit, hub.transform(), rotor);
  // Sits on the hub itself, above both the blades and the disc, so one controller serves the two
  // looks of the rotor.
  auto& controller = hub.add_component<HeliRotorController>();
  controller.RotateAxis = axis;
  controller.MainBlades = &hub.transform().child(0).game_object();
  controller.BlurBlades = &hub.transform().child(1).game_object();
  return controller;
}

engine::ParticleSettings sparks_settings() {
  engine::ParticleSettings s;
  // The system stays idle after it is created and has to be started when the blades hit something.
  s.play_on_awake = false;
  s.start_lifetime = 0.35F;
  s.start_speed = 7.0F;
  s.start_size = 0.25F;
  s.start_color = {1.0F, 0.8F, 0.3F, 1.0F};
  s.gravity_modifier = 1.0F;
  // With a lifetime of 0.35 s this keeps about 28 sparks in the air at a time.
  s.emission_rate = 80.0F;
  s.shape = engine::ParticleShape::sphere;
  s.shape_radius = 0.5F;
  // Sparks stay where they were thrown off and do not travel along with the helicopter.
  s.world_space = true;
  return s;
}

// The spray emits nothing until the water button raises its rate.
engine::ParticleSettings spray_settings() {
  engine::ParticleSettings s;
  s.start_lifetime = 1.6F;
  s.start_speed = 14.0F;
  s.start_size = 0.45F;
  s.start_color = {0.75F, 0.88F, 1.0F, 0.8F};
  s.gravity_modifier = 1.0F;
  // Caps how dense the spray can get: with drops that live 1.6 s, 2000 allow a steady rate of
  // about 1250 per second. A higher rate would run into the cap.
  s.max_particles = 2000;
  s.emission_rate = 0.0F;
  s.shape_angle = 12.0F;
  s.shape_radius = 0.3F;
  s.world_space = true;
  // Lets the drops meet the ground and other colliders on their way down.
  s.collision = true;
  return s;
}

// A wide, slow cloud around the foot of the helicopter: 30 puffs a second that live 1.4 s make
// about 42 at once. It is in world space, so the dust stays behind when the helicopter moves off.
engine::ParticleSettings dust_settings() {
  engine::ParticleSettings s;
  s.start_lifetime = 1.4F;
  s.start_speed = 4.0F;
  s.start_size = 1.8F;
  s.start_color = {0.62F, 0.56F, 0.46F, 0.5F};
  s.emission_rate = 30.0F;
  s.shape = engine::ParticleShape::sphere;
  s.shape_radius = 2.5F;
  s.world_space = true;
  return s;
}

engine::ParticleSettings smoke_settings() {
  engine::ParticleSettings s;
  s.start_lifetime = 3.5F;
  s.start_speed = 2.5F;
  s.start_size = 2.6F;
  s.start_color = {0.2F, 0.2F, 0.2F, 0.6F};
  // Negative, so the smoke is slowly lifted where the sparks and the spray fall.
  s.gravity_modifier = -0.08F;
  s.emission_rate = 20.0F;
  s.shape_angle = 15.0F;
  s.world_space = true;
  return s;
}

/// The marker light: a lamp that flashes while the light is on.
class FlashingLamp final : public engine::Component {
 public:
  // Both values are in seconds: the lamp is lit for the first 0.35 s of each period.
  static constexpr double kPeriod = 1.0;
  static constexpr double kLit = 0.35;

  // Set by add_blinker right after the component is added. While it refers to nothing, update()
  // does nothing.
  engine::Ref<engine::MeshRenderer> lamp;

  void update() override {
    engine::MeshRenderer* r = lamp.get();
    // The world's clock is folded into one period: at 7.2 s the rest is 0.2 and the lamp shows, at
    // 7.5 s it is 0.5 and the lamp is dark. Only the mesh is switched; the point light next to it
    // is not touched. Lamps in the same world flash in step.
    if (r != nullptr) r->set_enabled(std::fmod(world().time().time(), kPeriod) < kLit);
  }
};

// The light and the flashing sit on the group and the lamp's mesh is its child, so switching the
// one returned object turns the whole marker on or off.
GameObject& add_blinker(World& world, ShapeKit& kit, GameObject& root, const Vec3& at) {
  GameObject& blinker = group(world, root.transform(), "Blinker", at);
  GameObject& lamp = kit.add_shape(world, blinker.transform(), "Lamp", MeshKind::sphere, {1.0F, 0.12F, 0.1F, 1.0F},
                                   Vec3{0.0F}, Vec3{0.3F});
  auto& light = blinker.add_component<engine::Light>(engine::LightType::point);
  light.set_color({1.0F, 0.2F, 0.15F, 1.0F});
  light.set_range(14.0F);
  blinker.add_component<FlashingLamp>().lamp = lamp.get_component<engine::MeshRenderer>();
  blinker.set_active(false);
  return blinker;
}

GameObject& add_water_tank(World& world, ShapeKit& kit, GameObject& root, const Vec3& at, const Vec4& color) {
  GameObject& tank = group(world, root.transform(), "Water", at);
  // Child 0 is the spray; it points down.
  GameObject& spray = group(world, tank.transform(), "Spray", Vec3{0.0F, -0.3F, 0.0F}, {90.0F, 0.0F, 0.0F});
  // Added to the spray's own object, which is turned by 90 degrees, so the tank can be shaped and
  // turned without changing where the water goes.
  spray.add_component<engine::ParticleSystem>(spray_settings());
  // Must follow the spray, which has to stay child 0. Half the length goes into the y scale, so
  // the tank is 1.5 m long and 0.9 m thick before it is laid along z.
  kit.add_shape(world, tank.transform(), "Tank", MeshKind::cylinder, color, Vec3{0.0F}, {0.9F, 0.75F, 0.9F})
      .transform()
      .set_local_euler_angles(kAlongZ);
  tank.set_active(false);
  return tank;
}

engine::Template make_wreck(const HelicopterSpec& design, const std::shared_ptr<ShapeKit>& kit) {
  // The function holds its own copy of the design and a share of the kit, so the template works
  // after the caller's objects are gone.
  return engine::Template(design.name + " Wreck", [design, kit](GameObject& root) {
    World& world = root.world();
    GameObject& body = group(world, root.transform(), "Body");
    // Same meshes as the intact helicopter in the burnt palette. The layout that comes back places
    // the colliders and the smoke, so the wreck matches the model that crashed.
    const AirframeLayout layout = add_airframe(world, *kit, body, design, burnt(palette_of(design)));
    auto& rb = body.add_component<engine::RigidBody>();
    rb.set_mass(design.mass);
    // The wreck keeps the design's mass but has its own fixed drag, so the drag values tuned for
    // flying do not affect how it falls and tumbles.
    rb.set_drag(0.1F);
    rb.set_angular_drag(0.5F);
    add_colliders(body, layout);
    // Rises from where the main rotor was. The turn by -90 degrees is the reverse of the spray's,
    // so it points up. As a child of Body the source moves with the wreck.
    group(world, body.transform(), "Smoke", layout.main.hub, {-90.0F, 0.0F, 0.0F})
        .add_component<engine::ParticleSystem>(smoke_settings());
  });
}

// Builds in an order that matters: first the airframe, whose layout places all the rest, then the
// body, the sound and the controller, and last the children the controller refers to, each handed
// over as soon as it exists.
void build_flyable(GameObject& root, const HelicopterSpec& design, const HelicopterKit& kit) {
  World& world = root.world();
  ShapeKit& shapes = *kit.shapes;
  const AirframeLayout layout = add_airframe(world, shapes, root, design, palette_of(design));

  auto& body = root.add_component<engine::RigidBody>();
  body.set_mass(design.mass);
  body.set_drag(design.drag);
  body.set_angular_drag(design.angular_drag);
  add_colliders(root, layout);

  auto& sound = root.add_component<engine::AudioSource>(kit.engine_sound);
  sound.set_loop(true);
  sound.set_volume(kEngineVolume);
  // With looping on, the engine is heard from the start of the flight without a call to play it.
  sound.play_on_awake = true;

  auto& heli = root.add_component<HelicopterController>();
  const FlightTuning& t = design.tuning;
  // Copied by name, one line per value. A value added to FlightTuning needs a line here as well,
  // or it will be read from the data and never reach the controller.
  heli.TurnForce = t.TurnForce;
  heli.ForwardForce = t.ForwardForce;
  heli.ForwardTiltForce = t.ForwardTiltForce;
  heli.TurnTiltForce = t.TurnTiltForce;
  heli.EffectiveHeight = t.EffectiveHeight;
  heli.turnTiltForcePercent = t.turnTiltForcePercent;
  heli.turnForcePercent = t.turnForcePercent;
  heli.MaxEngineForce = t.MaxEngineForce;
  // The controller gets the very source added above and not a second one, so what it changes is
  // what is heard.
  heli.HelicopterSound = sound;
  heli.EnableControls = true;

  HeliRotorController& main =
      add_rotor(world, shapes, root, "MainRotor", layout.main, Vec3{0.0F}, HeliRotorController::Axis::Y);
  // Set on this rotor alone; the tail rotor's controller keeps its default. Apart from this, the
  // hub's turn and the axis, both come from the same code.
  main.MainRotor = true;
  heli.MainRotorController = main;
  // The turn and the axis go together: the hub is laid on its side by kTailHubTurn and the
  // controller is told to use X. Change one only with the other.
  heli.SubRotorController =
      add_rotor(world, shapes, root, "TailRotor", layout.tail, kTailHubTurn, HeliRotorController::Axis::X);
  // Placed at the main hub but under the root, so the source does not spin with the rotor.
  GameObject& sparks = group(world, root.transform(), "RotorSparks", layout.main.hub);
  sparks.add_component<engine::ParticleSystem>(sparks_settings());
  main.HitParticles = sparks;

  heli.Blinker = add_blinker(world, shapes, root, layout.blinker);
  heli.Water = add_water_tank(world, shapes, root, layout.water_tank, design.trim_color);
  heli.Rope = group(world, root.transform(), "Rope", layout.rope);
  heli.MissileSpot = group(world, root.transform(), "MissileSpot", layout.missile_spot);
  // 0.2 m above the foot of the landing gear, so the source is just over the ground when the
  // helicopter stands.
  GameObject& dust = group(world, root.transform(), "Dust", Vec3{0.0F, 0.2F, 0.0F});
  dust.add_component<engine::ParticleSystem>(dust_settings());
  // Switched off here and handed to the controller, so no dust shows while a new helicopter is
  // being set up.
  dust.set_active(false);
  heli.DirtParticle = dust;
  // The wreck is a template of its own, created only when it is needed. It shares the meshes and
  // materials of this helicopter through the kit.
  heli.RagDoll = make_wreck(design, kit.shapes);
}

}  // namespace

// Checks from the outside in: the document, the garage and the list, then each helicopter, then
// the rules across the list. Only a document that passes all of them yields a set.
Loaded<HelicopterSet> read_helicopters(const nlohmann::json& document, const std::string& file) {
  Problems problems(file);
  const Field root(document, problems);
  if (!root.object({"garage", "helicopters"})) return problems.error();
  const auto garage = read_garage(root["garage"]);
  const Field list = root["helicopters"];
  const auto entries = list.array(1, kMaxHelicopters);
  // Ends the reading if the garage or the list is bad, which is what allows `entries` and `garage`
  // to be dereferenced further down.
  if (problems.any()) return problems.error();

  std::vector<HelicopterSpec> helicopters;
  for (const Field& entry : *entries) {
    std::optional<HelicopterSpec> design = read_helicopter(entry);
    // The first bad helicopter ends the loop, so the specs stored so far are dropped and their
    // indices never drift from those of the list.
    if (!design) return problems.error();
    helicopters.push_back(std::move(*design));
  }
  // Comes after the loop because it compares the helicopters with each other and needs them all.
  check_garage_order(helicopters, list);
  if (problems.any()) return problems.error();
  return HelicopterSet{std::move(helicopters), *garage};
}

// Reads the file, then checks its content. The label serves both steps, so their messages name the
// file in the same way.
Loaded<HelicopterSet> load_helicopters(const std::filesystem::path& assets_dir) {
  const std::string file = asset_label(assets_dir, "helicopters.json");
  Loaded<nlohmann::json> document = read_json_file(assets_dir / "helicopters.json", file);
  if (!document) return LoadError{document.error()};
  return read_helicopters(document.value(), file);
}

// Design and kit are captured by value: the template does not depend on the caller's objects, and
// later changes to the caller's design do not show in it. The copied kit still points to the same
// ShapeKit, so meshes and materials stay shared.
engine::Template make_flyable_helicopter(const HelicopterSpec& design, const HelicopterKit& kit) {
  return engine::Template(design.name, [design, kit](GameObject& root) { build_flyable(root, design, kit); });
}

GameObject& build_display_helicopter(World& world, const HelicopterKit& kit, Transform& parent,
                                     const HelicopterSpec& design, const std::array<int, 3>& rotor_spin) {
  ShapeKit& shapes = *kit.shapes;
  GameObject& root = group(world, parent, design.name + " Display");
  // Only the meshes and rotors are built for the garage: no rigid body, colliders, sound or
  // controller. From the layout just the two rotors are used.
  const AirframeLayout layout = add_airframe(world, shapes, root, design, palette_of(design));
  // The rotors hang on plain groups with solid blades only; the blurred disc is left out here.
  GameObject& main = group(world, root.transform(), "MainRotor", layout.main.hub);
  add_blades(world, shapes, main.transform(), layout.main);
  GameObject& tail = group(world, root.transform(), "TailRotor", layout.tail.hub, kTailHubTurn);
  add_blades(world, shapes, tail.transform(), layout.tail);

  auto& rotor = root.add_component<WingsRotator>();
  // The rank, not the place in the list, so two designs of equal rank would get the same number.
  rotor.No = design.rank;
  // Both hubs share the one set of degrees below. That works because the tail hub is already
  // turned, so the same local axis suits both.
  rotor.Wings = {main, tail};
  rotor.X = rotor_spin[0];
  rotor.Y = rotor_spin[1];
  rotor.Z = rotor_spin[2];
  // Hidden at the end, once it is complete. The caller gets the root and decides when the display
  // is shown.
  root.set_active(false);
  return root;
}

}  // namespace content
