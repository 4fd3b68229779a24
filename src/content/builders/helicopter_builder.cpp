// The helicopters built from their data: the airframe's meshes, and the flyable, wreck and
// garage-display builds made from them.
//
//   airframes          an airframe's parts and landing gear under a parent
//   flyable and wreck  make_flyable_helicopter
//   garage display     build_display_helicopter

#include "content/builders/helicopter_builder.h"

#include <array>
#include <cmath>

#include "content/builders/layers.h"
#include "content/builders/particle_effects.h"
#include "content/builders/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "flight/rotor_wash_sound.h"
#include "flight/spray_sound.h"
#include "gameplay/spray_hits.h"
#include "gameplay/garage_display.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// ---- Airframes ----

constexpr float kGlassOpacity = 0.8F;
constexpr float kBladeThickness = 0.07F;
constexpr float kBlurOpacity = 0.22F;
constexpr Vec4 kBladeColor{0.16F, 0.17F, 0.19F, 1.0F};
constexpr Vec4 kDarkColor{0.12F, 0.12F, 0.13F, 1.0F};
// A wreck keeps a little of its colours under the soot.
constexpr float kBurntShade = 0.3F;

// The three colours a helicopter is painted in. The alpha of `glass` has no effect on the drawn
// panes, since `Parts::glass` replaces it with kGlassOpacity.
struct Palette {
  Vec4 body;
  Vec4 trim;
  Vec4 glass;
};

/// Adds meshes under one parent in one palette.
struct Parts {
  // The three references are borrowed, so a `Parts` must not outlive the world, kit or parent it
  // was made from. `add_airframe` makes one as a temporary that lasts for a single
  // `build_airframe` call.
  World& world;
  ShapeKit& kit;
  Transform& parent;
  Palette palette;

  // Glass needs a see-through material and so takes its own path; other paints go to the kit as a
  // plain colour. The rotation is set afterwards as a local angle, so `at` and `euler` are both
  // relative to `parent`.
  GameObject& add(std::string name, MeshKind kind, Paint paint, const Vec3& at, const Vec3& scale,
                  const Vec3& euler = Vec3{0.0F}) const {
    GameObject& o = paint == Paint::glass
                        ? glass(std::move(name), kind, at, scale)
                        : kit.add_shape(world, parent, std::move(name), kind, color(paint), at, scale);
    o.transform().set_local_euler_angles(euler);
    return o;
  }

 private:
  // `add` sends glass through `glass` instead, so the glass case here just keeps the switch
  // complete.
  [[nodiscard]] Vec4 color(Paint paint) const {
    switch (paint) {
      case Paint::body: return palette.body;
      case Paint::trim: return palette.trim;
      case Paint::glass: return palette.glass;
      case Paint::dark: return kDarkColor;
    }
    // Reached when `paint` holds a value outside the four enumerators; the part then shows in the
    // body colour.
    return palette.body;
  }
  GameObject& glass(std::string name, MeshKind kind, const Vec3& at, const Vec3& scale) const {
    Vec4 tint = palette.glass;
    tint.w = kGlassOpacity;
    return kit.add_shape(world, parent, std::move(name), kit.mesh(kind), kit.see_through(tint), at, scale);
  }
};

// Rotations that lay the y-axis primitives (cylinder) along z or x.
constexpr Vec3 kAlongZ{90.0F, 0.0F, 0.0F};
// A turn about z swings the y axis onto x, which makes a wheel's axle point sideways.
constexpr Vec3 kAlongX{0.0F, 0.0F, 90.0F};

// Two runners at plus and minus `s.x`, with struts set in to 0.85 of that: for `s.x` 1.0 the
// struts stand at 0.85. A strut spans heights 0.05 to 0.75, so its foot sinks into the runner,
// whose top is at 0.135, and no gap shows.
void skids(const Parts& p, const Skids& s) {
  for (const float side : {-s.x, s.x}) {
    p.add("Skid", MeshKind::box, Paint::trim, {side, 0.07F, s.z}, {0.13F, 0.13F, s.length});
    for (const float z : s.struts) {
      p.add("Strut", MeshKind::box, Paint::trim, {side * 0.85F, 0.4F, z}, {0.1F, 0.7F, 0.1F});
    }
  }
}

void wheel(const Parts& p, const Wheel& w) {
  p.add("Wheel", MeshKind::cylinder, Paint::dark, w.position, {w.diameter, w.width * 0.5F, w.diameter}, kAlongX);
  // The leg is as long as the wheel's diameter and centred half a diameter above the axle, so it
  // starts at the axle. A wheel of diameter 0.6 at height 0.3 gets a leg from 0.3 to 0.9.
  p.add("Leg", MeshKind::box, Paint::trim, w.position + Vec3{0.0F, w.diameter * 0.5F, 0.0F},
        {0.12F, w.diameter, 0.12F});
}

/// The airframe's parts, then its landing gear.
void build_airframe(const Parts& p, const AirframeSpec& airframe) {
  for (const AirframePart& part : airframe.parts) {
    p.add(part.name, part.shape, part.paint, part.position, part.size, part.rotation);
  }
  if (airframe.has_skids) skids(p, airframe.skids);
  for (const Wheel& w : airframe.wheels) wheel(p, w);
}

Palette palette_of(const HelicopterSpec& design) { return {design.body_color, design.trim_color, design.glass_color}; }

// Darkens each colour by the same factor, so body, trim and glass can still be told apart on the
// wreck.
Palette burnt(const Palette& p) {
  return {shade(p.body, kBurntShade), shade(p.trim, kBurntShade), shade(p.glass, kBurntShade)};
}

/// A group child of `parent` at `at`.
GameObject& group(World& world, Transform& parent, std::string name, const Vec3& at = Vec3{0.0F},
                  const Vec3& euler = Vec3{0.0F}) {
  GameObject& o = world.create_object(std::move(name), &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_euler_angles(euler);
  return o;
}

/// The airframe's meshes under a child "Airframe" of `root`.
const AirframeSpec& add_airframe(World& world, ShapeKit& kit, GameObject& root, const HelicopterSpec& design,
                                 const Palette& palette) {
  GameObject& frame = group(world, root.transform(), "Airframe");
  build_airframe(Parts{world, kit, frame.transform(), palette}, design.airframe);
  // The result refers into `design` and is not a copy, so it is valid as long as the caller's
  // design is. The callers use it for the colliders and mounting points that go with these meshes.
  return design.airframe;
}

/// Solid blades in the hub's x-z plane around its y axis.
void add_blades(World& world, ShapeKit& kit, Transform& hub, const RotorLayout& rotor) {
  // The blades hang under a group of their own so that a controller can handle them as one object,
  // apart from the blur disc.
  GameObject& blades = group(world, hub, "MainBlades");
  for (int i = 0; i < rotor.blades; ++i) {
    // Spreads the blades evenly over a full turn: three blades stand at 0, 120 and 240 degrees.
    // With zero blades the loop, and with it the division, is skipped and just the cap is built.
    const float angle = 360.0F * static_cast<float>(i) / static_cast<float>(rotor.blades);
    const float radians = glm::radians(angle);
    // Each box is as long as the radius and centred half a radius out, so it reaches from the
    // hub's axis to the rotor's edge. At 90 degrees the centre lies on +x, and the same angle as a
    // yaw turns the box's long z side onto x. Position and yaw must use the same angle or the
    // blades would no longer point outwards.
    GameObject& blade = kit.add_shape(world, blades.transform(), "Blade", MeshKind::box, kBladeColor,
                                      Vec3{std::sin(radians), 0.0F, std::cos(radians)} * (rotor.radius * 0.5F),
                                      {rotor.chord, kBladeThickness, rotor.radius});
    blade.transform().set_local_euler_angles({0.0F, angle, 0.0F});
  }
  kit.add_shape(world, blades.transform(), "Cap", MeshKind::cylinder, kBladeColor, Vec3{0.0F},
                {rotor.chord * 2.0F, kBladeThickness, rotor.chord * 2.0F});
}

/// The motion-blurred disc: hidden until the blades spin up off the ground.
void add_blur_disc(World& world, ShapeKit& kit, Transform& hub, const RotorLayout& rotor) {
  // The blade colour with a low alpha. The disc's diameter is twice the radius, so it covers just
  // the circle that the solid blades sweep.
  Vec4 tint = kBladeColor;
  tint.w = kBlurOpacity;
  GameObject& disc = kit.add_shape(world, hub, "BlurBlades", kit.mesh(MeshKind::cylinder), kit.see_through(tint),
                                   Vec3{0.0F}, {rotor.radius * 2.0F, 0.01F, rotor.radius * 2.0F});
  disc.set_active(false);
}

// The tail hub is turned so that its y axis points sideways: both rotors then spin about their
// hub's own y axis in the garage, and the tail rotor's blades stand upright.
constexpr Vec3 kTailHubTurn{0.0F, 0.0F, 90.0F};

// ---- Flyable helicopter and wreck ----

constexpr float kEngineVolume = 0.45F;
// The chase cameras stay within this of the helicopter, so the player hears their own at full
// volume from either.
constexpr float kOwnEngineHeard = 35.0F;
constexpr float kSprayVolume = 0.45F;
constexpr float kWreckBlastVolume = 0.9F;
constexpr float kWreckBlastHeard = 40.0F;

/// A looping source in the engine's volume group, heard from the helicopter and playing from the
/// start; silent until its owner sets a volume.
engine::AudioSource& add_engine_loop(GameObject& object, const engine::AudioClipRef& clip) {
  // The zero is the starting volume and the `true` makes it loop. A caller that wants it heard at
  // once has to raise the volume itself, as `build_flyable` does for the main engine sound.
  auto& source = add_world_sound(object, clip, 0.0F, kOwnEngineHeard, true);
  source.group = engine::AudioGroup::engine;
  return source;
}

// One box collider per entry, all on the object that carries the rigid body. The wreck's "Body"
// sits at its root's origin, so the same boxes fit both builds without any offset.
void add_colliders(GameObject& object, const AirframeSpec& layout) {
  for (const BoxShape& box : layout.colliders) {
    auto& collider = object.add_component<engine::BoxCollider>();
    collider.set_center(box.center);
    collider.set_size(box.size);
  }
}

// Builds a hub with both looks of its rotor, solid and blurred, and a controller that refers to
// each of them.
HeliRotorController& add_rotor(World& world, ShapeKit& kit, GameObject& root, std::string name,
                               const RotorLayout& rotor, const Vec3& turn, HeliRotorController::Axis axis) {
  GameObject& hub = group(world, root.transform(), std::move(name), rotor.hub, turn);
  add_blades(world, kit, hub.transform(), rotor);
  add_blur_disc(world, kit, hub.transform(), rotor);
  auto& controller = hub.add_component<HeliRotorController>();
  controller.RotateAxis = axis;
  // These indices rest on the order of the two calls above: `add_blades` makes child 0 and
  // `add_blur_disc` child 1. Swapping them, or adding a child to the hub before them, would hand
  // the controller the wrong objects.
  controller.MainBlades = &hub.transform().child(0).game_object();
  controller.BlurBlades = &hub.transform().child(1).game_object();
  return controller;
}

/// The marker light: a lamp that flashes while the light is on.
class FlashingLamp final : public engine::Component {
 public:
  static constexpr double kPeriod = 1.0;
  static constexpr double kLit = 0.35;

  engine::Ref<engine::MeshRenderer> lamp;

  void update() override {
    engine::MeshRenderer* r = lamp.get();
    // The remainder of the clock over the period gives the place in the cycle: at time 2.2 it is
    // 0.2, below 0.35, so the lamp shows; at 2.5 it is 0.5 and the lamp is hidden. Just the
    // renderer is switched, so the point light is not touched here.
    if (r != nullptr) r->set_enabled(std::fmod(world().time().time(), kPeriod) < kLit);
  }
};

// The light and the flashing component sit on the group, not on the lamp, so activating the
// returned object brings up lamp, light and flashing together.
GameObject& add_blinker(World& world, ShapeKit& kit, GameObject& root, const Vec3& at) {
  GameObject& blinker = group(world, root.transform(), "Blinker", at);
  GameObject& lamp = kit.add_shape(world, blinker.transform(), "Lamp", MeshKind::sphere, {1.0F, 0.12F, 0.1F, 1.0F},
                                   Vec3{0.0F}, Vec3{0.3F});
  auto& light = blinker.add_component<engine::Light>(engine::LightType::point);
  light.set_color({1.0F, 0.2F, 0.15F, 1.0F});
  light.set_range(14.0F);
  // The component goes on the group and refers to the renderer of its child. Were the lamp's
  // object deactivated instead of its renderer, a component placed on it would go with it.
  blinker.add_component<FlashingLamp>().lamp = lamp.get_component<engine::MeshRenderer>();
  blinker.set_active(false);
  return blinker;
}

// Returns the tank hidden. Its child order matters to `build_flyable`, which takes child 0 as the
// spray to add the sound to, so the "Spray" group has to be made before the tank's mesh.
GameObject& add_water_tank(World& world, ShapeKit& kit, GameObject& root, const Vec3& at, const Vec4& color) {
  GameObject& tank = group(world, root.transform(), "Water", at);
  // Child 0 is the spray; it points down.
  GameObject& spray = group(world, tank.transform(), "Spray", Vec3{0.0F, -0.3F, 0.0F}, {90.0F, 0.0F, 0.0F});
  spray.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::spray));
  spray.add_component<collision>();
  // A cylinder of y scale 0.75 is 1.5 long; the turn lays it along the fuselage.
  kit.add_shape(world, tank.transform(), "Tank", MeshKind::cylinder, color, Vec3{0.0F}, {0.9F, 0.75F, 0.9F})
      .transform()
      .set_local_euler_angles(kAlongZ);
  tank.set_active(false);
  return tank;
}

// The lambda holds copies of the design and clip and a share of the kit, because wrecks are
// created long after this function has returned.
engine::Template make_wreck(const HelicopterSpec& design, const std::shared_ptr<ShapeKit>& kit,
                           const engine::AudioClipRef& blast) {
  return engine::Template(design.name + " Wreck", [design, kit, blast](GameObject& root) {
    World& world = root.world();
    // Made first under the root, so that it is child 0, the place where the wreck's body is
    // expected.
    GameObject& body = group(world, root.transform(), "Body");
    // `layout` refers into the design captured by the lambda, which stays alive while the wreck is
    // being built.
    const AirframeSpec& layout = add_airframe(world, *kit, body, design, burnt(palette_of(design)));
    auto& rb = body.add_component<engine::RigidBody>();
    rb.set_mass(design.mass);
    rb.set_drag(0.1F);
    rb.set_angular_drag(0.5F);
    add_colliders(body, layout);
    add_world_sound(body, blast, kWreckBlastVolume, kWreckBlastHeard, false);
    // The smoke rises from where the main rotor sat. A turn of -90 degrees about x points the
    // emitter's z axis up, the opposite of the spray's 90. As a child of "Body" it moves with the
    // wreck.
    group(world, body.transform(), "Smoke", layout.main_rotor.hub, {-90.0F, 0.0F, 0.0F})
        .add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::smoke));
  });
}

// Airframe and physics come first, then the controller, and last the children the controller
// refers to. Each child is stored in a field of `heli` as it is made, so a new part needs both its
// object and its assignment here.
void build_flyable(GameObject& root, const HelicopterSpec& design, const HelicopterKit& kit) {
  World& world = root.world();
  ShapeKit& shapes = *kit.shapes;
  const AirframeSpec& layout = add_airframe(world, shapes, root, design, palette_of(design));

  // Set on the root, which holds the colliders. `name_layers` lets this layer pass through
  // missiles and the rope, so a launched missile does not strike the helicopter that fired it.
  root.set_layer(kPlayerLayer);
  auto& body = root.add_component<engine::RigidBody>();
  body.set_mass(design.mass);
  body.set_drag(design.drag);
  body.set_angular_drag(design.angular_drag);
  add_colliders(root, layout);

  engine::AudioSource& sound = add_engine_loop(root, kit.engine_sound);
  // Needed because `add_engine_loop` starts its source at volume zero.
  sound.set_volume(kEngineVolume);

  auto& heli = root.add_component<HelicopterController>();
  const FlightTuning& t = design.tuning;
  heli.TurnForce = t.TurnForce;
  heli.ForwardForce = t.ForwardForce;
  heli.ForwardTiltForce = t.ForwardTiltForce;
  heli.TurnTiltForce = t.TurnTiltForce;
  heli.EffectiveHeight = t.EffectiveHeight;
  heli.turnTiltForcePercent = t.turnTiltForcePercent;
  heli.turnForcePercent = t.turnForcePercent;
  heli.MaxEngineForce = t.MaxEngineForce;
  heli.HelicopterSound = sound;
  heli.EnableControls = true;
  // The three layers start silent and get no volume here; that is left to `RotorWashSound`. Each
  // has a child object of its own, which keeps the sources apart from the engine sound on the
  // root.
  auto& layers = root.add_component<RotorWashSound>();
  layers.Wash = add_engine_loop(group(world, root.transform(), "RotorWash"), kit.rotor_wash_sound);
  layers.Turbine = add_engine_loop(group(world, root.transform(), "Turbine"), kit.turbine_sound);
  layers.Slap = add_engine_loop(group(world, root.transform(), "BladeSlap"), kit.blade_slap_sound);

  HeliRotorController& main =
      add_rotor(world, shapes, root, "MainRotor", layout.main_rotor, Vec3{0.0F}, HeliRotorController::Axis::Y);
  // Set for this rotor alone; the tail's controller keeps the default. The spark particles further
  // down also go just to this one.
  main.MainRotor = true;
  heli.MainRotorController = main;
  heli.SubRotorController =
      add_rotor(world, shapes, root, "TailRotor", layout.tail_rotor, kTailHubTurn, HeliRotorController::Axis::X);
  GameObject& sparks = group(world, root.transform(), "RotorSparks", layout.main_rotor.hub);
  sparks.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::sparks));
  main.HitParticles = sparks;

  heli.Blinker = add_blinker(world, shapes, root, layout.blinker);
  heli.Water = add_water_tank(world, shapes, root, layout.water_tank, design.trim_color);
  // Child 0 of the tank is the spray, by the order of creation in `add_water_tank`.
  GameObject& spray = heli.Water->transform().child(0).game_object();
  // The hiss loops but must not begin by itself when the tank is shown, so the automatic start is
  // turned off for `SpraySound`, on the same object, to control it.
  add_world_sound(spray, kit.spray_sound, kSprayVolume, kOwnEngineHeard, true).play_on_awake = false;
  spray.add_component<SpraySound>();
  heli.Rope = group(world, root.transform(), "Rope", layout.rope);
  heli.MissileSpot = group(world, root.transform(), "MissileSpot", layout.missile_spot);
  GameObject& dust = group(world, root.transform(), "Dust", Vec3{0.0F, 0.2F, 0.0F});
  dust.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::dust));
  dust.set_active(false);
  heli.DirtParticle = dust;
  // Built from the same design and shapes, so the wreck has the shape, mass and colliders of the
  // helicopter it replaces, in burnt colours.
  heli.RagDoll = make_wreck(design, kit.shapes, kit.explosion_sound);
}

}  // namespace

// Design and kit are captured by value, so the template can be used after the caller's objects are
// gone. Copying the kit copies its shared pointer, so all helicopters made from it still use one
// `ShapeKit`.
engine::Template make_flyable_helicopter(const HelicopterSpec& design, const HelicopterKit& kit) {
  return engine::Template(design.name, [design, kit](GameObject& root) { build_flyable(root, design, kit); });
}

// Shares the airframe and blades with the flyable build but leaves out physics, sounds and the
// blur discs, as it just stands and turns its rotors.
GameObject& build_display_helicopter(World& world, const HelicopterKit& kit, Transform& parent,
                                     const HelicopterSpec& design, const std::array<int, 3>& rotor_spin) {
  ShapeKit& shapes = *kit.shapes;
  GameObject& root = group(world, parent, design.name + " Display");
  const AirframeSpec& layout = add_airframe(world, shapes, root, design, palette_of(design));
  GameObject& main = group(world, root.transform(), "MainRotor", layout.main_rotor.hub);
  add_blades(world, shapes, main.transform(), layout.main_rotor);
  // The same hub turn as on the flyable one, so that spinning the hub about its own y axis turns
  // upright tail blades.
  GameObject& tail = group(world, root.transform(), "TailRotor", layout.tail_rotor.hub, kTailHubTurn);
  add_blades(world, shapes, tail.transform(), layout.tail_rotor);

  auto& rotor = root.add_component<WingsRotator>();
  rotor.No = design.rank;
  rotor.Name = design.name;
  // The hubs themselves are handed over, main rotor first, so blades and cap turn as one piece.
  rotor.Wings = {main, tail};
  rotor.X = rotor_spin[0];
  rotor.Y = rotor_spin[1];
  rotor.Z = rotor_spin[2];
  // Done last, once the whole display has been put together; whoever shows it has to activate the
  // returned root.
  root.set_active(false);
  return root;
}

}  // namespace content
