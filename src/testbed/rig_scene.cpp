// The blade-strike rig scene, assembled: the yard, the rig with its rotors and sound, the crates,
// the walker, the screen and registration in the build list.

#include "testbed/rig_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/scenes/read_on_entry.h"
#include "content/builders/city_builder.h"
#include "testbed/rig_scripts.h"
#include "content/builders/particle_effects.h"
#include "content/builders/shapes.h"
#include "content/builders/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_widgets.h"
#include "flight/blade_rig_controller.h"
#include "flight/heli_propeller.h"
#include "flight/heli_sounds.h"
#include "flight/sound_volumes.h"
#include "flight/player_move_controller.h"
#include "platform/touch_joystick.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using engine::add_image;
using engine::add_label;
using engine::ui_box;

constexpr float kFieldOfView = 60.0F;
constexpr float kFarClip = 600.0F;

// ---- Rig layout (rig space: origin at the skids' feet, z forward) ----

constexpr Vec3 kMainRotorAt{0.0F, 2.15F, 0.1F};
constexpr Vec3 kTailRotorAt{0.24F, 1.62F, -3.72F};
constexpr float kTailRotorRadius = 0.55F;
// The blades' trigger: a flat box over the disc, its corners a little beyond the tips.
constexpr float kTriggerShare = 1.6F;
constexpr float kTriggerThickness = 0.5F;
constexpr float kBladeChord = 0.22F;
constexpr float kBladeThickness = 0.04F;
constexpr Vec4 kBladeColor{0.16F, 0.16F, 0.18F, 1.0F};
// Behind and a little to the right, looking past the rig's left side at what lies ahead.
constexpr Vec3 kChaseOffset{3.2F, 3.6F, -10.5F};
constexpr Vec3 kChaseTurn{12.0F, -14.0F, 0.0F};

// ---- Walker ----

constexpr float kWalkerMass = 70.0F;
constexpr float kWalkerRadius = 0.35F;
constexpr float kWalkerHeight = 1.8F;
// Keeps the capsule from toppling between the look steps that set it upright.
constexpr float kWalkerAngularDrag = 20.0F;
constexpr Vec4 kWalkerColor{0.2F, 0.45F, 0.8F, 1.0F};
constexpr Vec4 kVisorColor{0.1F, 0.1F, 0.12F, 1.0F};

// ---- Screen ----

constexpr Vec4 kPanel{0.0F, 0.0F, 0.0F, 0.45F};
constexpr Vec4 kButton{0.12F, 0.14F, 0.18F, 0.8F};
constexpr Vec4 kStickBase{1.0F, 1.0F, 1.0F, 0.18F};
constexpr Vec4 kStickKnob{1.0F, 1.0F, 1.0F, 0.55F};
constexpr Vec4 kText{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Vec4 kReadout{1.0F, 0.85F, 0.35F, 1.0F};

GameObject& group(World& world, Transform* parent, std::string name, const Vec3& at = Vec3{0.0F},
                  const Vec3& euler = Vec3{0.0F}) {
  GameObject& o = world.create_object(std::move(name), parent);
  o.transform().set_local_position(at);
  o.transform().set_local_euler_angles(euler);
  return o;
}

// The size is in the object's own space, before its scale. A shape scaled to its dimensions
// therefore takes Vec3{1}, while the unscaled rig takes real lengths.
engine::BoxCollider& add_box_collider(GameObject& o, const Vec3& size, const Vec3& center = Vec3{0.0F}) {
  auto& box = o.add_component<engine::BoxCollider>();
  box.set_size(size);
  box.set_center(center);
  return box;
}

engine::Camera& add_camera(GameObject& o, const Sky& sky) {
  auto& camera = o.add_component<engine::Camera>();
  camera.set_field_of_view(kFieldOfView);
  camera.set_far_clip(kFarClip);
  apply_sky(o, sky);
  return camera;
}

// A blurred blade disc seen from above or below: grey, more opaque towards the tips, with faint
// rings. The cylinder's caps take the texture's bottom and top fifths from centre to rim.
engine::TextureRef blur_texture() {
  constexpr int kRows = 64;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(kRows) * 4U * 4U);
  for (int y = 0; y < kRows; ++y) {
    const float v = (static_cast<float>(y) + 0.5F) / static_cast<float>(kRows);
    // r is the distance from the hub, 0 at the centre and 1 at the rim: v = 0.1 and v = 0.9 both
    // give 0.5. Rows between the two outer fifths belong to no cap; they get -1 and stay
    // transparent.
    const float r = v <= 0.2F ? v / 0.2F : (v >= 0.8F ? (1.0F - v) / 0.2F : -1.0F);
    float alpha = 0.0F;
    // Opacity climbs from 0.35 at the hub towards 0.7 at the rim, and the cosine takes up to 30
    // percent off it in about six rings (40 / 2π = 6.4). At r = 0 the cosine is 1, so alpha is
    // 0.35 and the byte 89.
    if (r >= 0.0F) alpha = (0.35F + 0.35F * r) * (0.85F + 0.15F * std::cos(r * 40.0F));
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0F, 1.0F) * 255.0F);
    for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {70, 72, 78, a});
  }
  return engine::Texture::create(4, kRows, std::move(rgba), "BladeBlur");
}

// What the build steps share. It lives as long as one build_rig_scene call; both rotors' discs use
// the single blur material.
struct Kit {
  ShapeKit shapes;
  std::shared_ptr<engine::Material> blur;
};

/// A rotor about the hub's y axis (the tail hub is turned so that its z axis, about which a tail
/// rotor spins, points sideways): a trigger over the disc, the blades, the sparks at the front of
/// the disc and the blurred disc.
HeliPropeller& add_propeller(World& world, Kit& kit, GameObject& hub, HeliPropeller::Type type, float radius) {
  const bool main = type == HeliPropeller::Type::MainRotor;
  const float span = 2.0F * radius;
  // The disc's plane: x-z for a main rotor, x-y for a tail rotor.
  auto in_plane = [main](float a, float b, float thickness) { return main ? Vec3{a, thickness, b} : Vec3{a, b, thickness}; };
  // Each side is 1.6 radii long, so the box reaches 0.8 radius along its axes and 0.8 x 1.414 =
  // 1.13 radii at its corners. For the tail rotor's radius of 0.55 that is a square of 0.88.
  engine::BoxCollider& trigger = add_box_collider(hub, in_plane(span * kTriggerShare * 0.5F, span * kTriggerShare * 0.5F, kTriggerThickness));
  trigger.set_is_trigger(true);
  auto& propeller = hub.add_component<HeliPropeller>();
  propeller.RotorType = type;

  GameObject& blades = group(world, &hub.transform(), "Blades");
  const float chord = main ? kBladeChord : kBladeChord * 0.5F;
  // Two bars, each as long as the full diameter and crossed at the hub, look like four blades.
  // They hang from one object, so turning that object turns both.
  kit.shapes.add_shape(world, blades.transform(), "Blade", MeshKind::box, kBladeColor, Vec3{0.0F},
                       in_plane(span, chord, kBladeThickness));
  kit.shapes.add_shape(world, blades.transform(), "Blade", MeshKind::box, kBladeColor, Vec3{0.0F},
                       in_plane(chord, span, kBladeThickness));
  propeller.HeliBlades = blades;

  // The main rotor's sparks sit 0.9 radius ahead of the hub. The tail hub is only yawed, so its y
  // axis still points up and (0, radius, 0) is the top of its disc.
  GameObject& spark = group(world, &hub.transform(), "Sparks", main ? Vec3{0.0F, 0.0F, radius * 0.9F} : Vec3{0.0F, radius, 0.0F});
  spark.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::rig_sparks));
  propeller.HitParticles = spark;

  GameObject& disc = kit.shapes.add_shape(world, hub.transform(), "BlurDisc", kit.shapes.mesh(MeshKind::cylinder), kit.blur,
                                          Vec3{0.0F}, {span, 0.01F, span});
  // A cylinder's axis is y; the quarter turn about x lays it along z, the axis a tail rotor spins
  // about.
  if (!main) disc.transform().set_local_euler_angles({90.0F, 0.0F, 0.0F});
  propeller.BladesBlur = disc;
  return propeller;
}

// Looks only: no colliders are added here, and build_rig gives the rig two plain boxes for contact
// instead.
void add_airframe(World& world, Kit& kit, GameObject& rig, const RigSpec& design) {
  Transform& frame = group(world, &rig.transform(), "Airframe").transform();
  ShapeKit& k = kit.shapes;
  k.add_shape(world, frame, "Fuselage", MeshKind::box, design.body_color, {0.0F, 0.95F, 0.05F}, {1.3F, 1.15F, 2.2F});
  k.add_shape(world, frame, "Cabin", MeshKind::sphere, design.glass_color, {0.0F, 1.05F, 1.0F}, {1.25F, 1.05F, 1.35F});
  k.add_shape(world, frame, "Nose", MeshKind::sphere, design.body_color, {0.0F, 0.8F, 1.15F}, {1.2F, 0.7F, 1.2F});
  k.add_shape(world, frame, "Housing", MeshKind::box, design.trim_color, {0.0F, 1.65F, -0.25F}, {0.8F, 0.35F, 1.2F});
  k.add_shape(world, frame, "Mast", MeshKind::cylinder, design.trim_color, {0.0F, 1.95F, 0.1F}, {0.14F, 0.15F, 0.14F});
  k.add_shape(world, frame, "Boom", MeshKind::box, design.body_color, {0.0F, 1.3F, -2.35F}, {0.28F, 0.28F, 2.8F});
  k.add_shape(world, frame, "Fin", MeshKind::box, design.trim_color, {0.0F, 1.7F, -3.7F}, {0.08F, 0.9F, 0.55F});
  k.add_shape(world, frame, "Stabiliser", MeshKind::box, design.trim_color, {0.0F, 1.32F, -3.3F}, {1.1F, 0.06F, 0.35F});
  for (const float side : {-1.0F, 1.0F}) {
    // Centred at half its thickness, 0.09 / 2 = 0.045, so the skid's underside is exactly at y =
    // 0, where the rig stands.
    k.add_shape(world, frame, "Skid", MeshKind::box, design.trim_color, {side * 0.7F, 0.045F, 0.1F}, {0.09F, 0.09F, 2.7F});
    for (const float z : {-0.6F, 0.8F}) {
      // In height it runs from 0.05 to 0.55, past the skid's top at 0.09 and the fuselage's
      // underside at 0.375, so no gap shows from the side.
      k.add_shape(world, frame, "Strut", MeshKind::box, design.trim_color, {side * 0.62F, 0.3F, z}, {0.06F, 0.5F, 0.06F});
    }
  }
}

HeliController& build_rig(World& world, Kit& kit, const RigContent& content) {
  const RigSpec& design = content.rig;
  GameObject& rig = world.create_object("Rig");
  // position holds x and z, so its y goes into the third place. The pad's height lifts the skids
  // onto its top.
  rig.transform().set_position({design.position.x, content.pad_size.y, design.position.y});
  rig.transform().set_euler_angles({0.0F, design.heading, 0.0F});
  auto& body = rig.add_component<engine::RigidBody>();
  body.set_mass(design.mass);
  body.set_drag(design.drag);
  body.set_angular_drag(design.angular_drag);
  // Reaches from y = 0 to 1.7 (0.85 ± 0.85), so the rig rests at the height of the skids' feet.
  add_box_collider(rig, {1.5F, 1.7F, 3.0F}, {0.0F, 0.85F, 0.2F});
  // Same centre as the Boom shape. It begins at z = -0.95 while the hull box ends at -1.3, so the
  // two overlap and leave no hole.
  add_box_collider(group(world, &rig.transform(), "BoomCollider", {0.0F, 1.3F, -2.35F}), {0.3F, 0.3F, 2.8F});

  auto& heli = rig.add_component<HeliController>();
  heli.EnableControls = true;
  heli.grounded = true;
  heli.MaxSpeed = design.tuning.MaxSpeed;
  heli.MaxAngle = design.tuning.MaxAngle;
  heli.MaxEngineForce = design.tuning.MaxEngineForce;
  heli.Acceleration = design.tuning.Acceleration;
  heli.RotationSpeed = design.tuning.RotationSpeed;
  heli.TiltSpeed = design.tuning.TiltSpeed;
  heli.StabilizationForce = design.tuning.StabilizationForce;
  rig.add_component<RigGroundContact>().heli = heli;

  GameObject& pivot = group(world, &rig.transform(), "HeliPivot");
  // build_rig_scene finds this camera by the name RigCamera, so the two places must agree.
  add_camera(group(world, &pivot.transform(), "RigCamera", kChaseOffset, kChaseTurn), content.sky);
  add_airframe(world, kit, rig, design);
  add_propeller(world, kit, group(world, &rig.transform(), "MainRotor", kMainRotorAt), HeliPropeller::Type::MainRotor,
                design.rotor_radius);
  add_propeller(world, kit, group(world, &rig.transform(), "TailRotor", kTailRotorAt, {0.0F, 90.0F, 0.0F}),
                HeliPropeller::Type::TailRotor, kTailRotorRadius);

  GameObject& sound = group(world, &rig.transform(), "EngineSound");
  auto& source = sound.add_component<engine::AudioSource>(sound_clip(Sound::engine_loop));
  source.set_loop(true);
  // Volume 0 with play_on_awake means the loop runs from the start but is silent until its volume
  // is raised.
  source.set_volume(0.0F);
  source.group = engine::AudioGroup::engine;
  source.play_on_awake = true;
  sound.add_component<HeliSounds>();
  return heli;
}

void build_yard(World& world, Kit& kit, const RigContent& content) {
  GameObject& yard = world.create_object("Yard");
  ShapeKit& k = kit.shapes;
  // The box is 1 thick and centred at -0.5, which puts its top at y = 0, the height from which
  // pad, stands and walker are placed.
  GameObject& ground = k.add_shape(world, yard.transform(), "Ground", MeshKind::box, content.ground_color, {0.0F, -0.5F, 0.0F},
                                   {content.ground_size.x, 1.0F, content.ground_size.y});
  ground.set_tag("Ground");
  add_box_collider(ground, Vec3{1.0F});
  const Vec3 pad = content.pad_size;
  GameObject& deck = k.add_shape(world, yard.transform(), "Pad", MeshKind::box, content.pad_color, {0.0F, pad.y * 0.5F, 0.0F}, pad);
  add_box_collider(deck, Vec3{1.0F});
  // Half the markings' 0.02 thickness above the deck: a flat bar then lies on the surface, and its
  // top does not share a plane with the pad's, which would flicker.
  const float top = pad.y + 0.01F;
  const float ring = std::min(pad.x, pad.z) * 0.8F;
  k.add_shape(world, yard.transform(), "PadRing", k.ring(), k.lit(content.pad_marking), {0.0F, top, 0.0F}, {ring, 0.02F, ring});
  // For a pad 10 by 8, ring is 6.4 and h is 2.24. The H's uprights stand at ±0.4 h = ±0.9 and its
  // crossbar is 0.8 h = 1.79 wide, so it ends at the middle of each upright.
  const float h = ring * 0.35F;
  for (const float side : {-1.0F, 1.0F}) {
    k.add_shape(world, yard.transform(), "PadH", MeshKind::box, content.pad_marking, {side * h * 0.4F, top, 0.0F}, {h * 0.16F, 0.02F, h});
  }
  k.add_shape(world, yard.transform(), "PadH", MeshKind::box, content.pad_marking, {0.0F, top, 0.0F}, {h * 0.8F, 0.02F, h * 0.16F});

  GameObject& sun = group(world, &yard.transform(), "Sun", {0.0F, 50.0F, 0.0F}, {content.sun.rotation.x, content.sun.rotation.y, 0.0F});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.set_color(content.sun.color);
  light.set_intensity(content.sun.intensity);
}

// Stands get a collider and no RigidBody, so they stay put; crates get both, so they can be
// knocked about.
void build_props(World& world, Kit& kit, const RigContent& content) {
  GameObject& stands = world.create_object("Stands");
  for (std::size_t i = 0; i < content.stands.size(); ++i) {
    const Stand& s = content.stands[i];
    GameObject& o = kit.shapes.add_shape(world, stands.transform(), "Stand " + std::to_string(i + 1), MeshKind::box, s.color,
                                         {s.position.x, s.size.y * 0.5F, s.position.y}, s.size);
    add_box_collider(o, Vec3{1.0F});
  }
  GameObject& crates = world.create_object("Crates");
  for (const Crate& c : content.crates) {
    GameObject& o = kit.shapes.add_shape(world, crates.transform(), c.name, MeshKind::box, c.color, c.position, Vec3{c.size});
    add_box_collider(o, Vec3{1.0F});
    o.add_component<engine::RigidBody>().set_mass(c.mass);
  }
}

engine::Camera& build_walker(World& world, Kit& kit, const RigContent& content, platform::TouchJoystick& move,
                             platform::TouchJoystick& look) {
  const WalkerSpec& design = content.walker;
  GameObject& walker = world.create_object("Walker");
  walker.transform().set_position({design.position.x, 0.0F, design.position.y});
  walker.transform().set_euler_angles({0.0F, design.heading, 0.0F});
  auto& body = walker.add_component<engine::RigidBody>();
  body.set_mass(kWalkerMass);
  body.set_angular_drag(kWalkerAngularDrag);
  auto& capsule = walker.add_component<engine::CapsuleCollider>();
  capsule.set_radius(kWalkerRadius);
  capsule.set_height(kWalkerHeight);
  capsule.set_center({0.0F, kWalkerHeight * 0.5F, 0.0F});
  // The figure ends 0.2 below the eyes. With eye_height 1.6 the centre and the y scale are both
  // 0.7, so a capsule mesh two units tall runs from 0 to 1.4.
  kit.shapes.add_shape(world, walker.transform(), "Figure", MeshKind::capsule, kWalkerColor,
                       {0.0F, (design.eye_height - 0.2F) * 0.5F, 0.0F},
                       {kWalkerRadius * 2.0F, (design.eye_height - 0.2F) * 0.5F, kWalkerRadius * 2.0F});

  GameObject& head = group(world, &walker.transform(), "Head", {0.0F, design.eye_height, 0.0F});
  kit.shapes.add_shape(world, head.transform(), "Visor", MeshKind::box, kVisorColor, {0.0F, 0.0F, kWalkerRadius * 0.9F},
                       {0.4F, 0.12F, 0.05F});
  // Just ahead of the visor, so the head's own shapes stay behind the near plane.
  engine::Camera& camera = add_camera(group(world, &head.transform(), "WalkerCamera", {0.0F, 0.0F, kWalkerRadius}), content.sky);

  auto& mover = walker.add_component<PlayerMoveController>();
  mover.leftController = move;
  mover.rightController = look;
  mover.headTrans = head;
  mover.speedMovements = design.speed;
  mover.speedProgressiveLook = design.look_speed;
  mover.continuousRightController = design.continuous_look;
  return camera;
}

// ---- Screen ----

GameObject& add_button(World& world, GameObject& parent, std::string name, const Vec2& anchor, const Vec2& position) {
  // The anchor is passed again as the box's own pivot, so the position is the gap between matching
  // corners: VIEW with anchor (1, 1) and position (-20, -20) ends 20 pixels inside the top right
  // corner. name is copied for the box first, since the label's call moves it away.
  GameObject& o = ui_box(world, parent, name, anchor, {130.0F, 64.0F}, position, anchor);
  add_image(o, kButton, true);
  add_label(o, std::move(name), 24, kText, engine::TextAlignment::middle_center);
  o.add_component<engine::Button>();
  return o;
}

platform::TouchJoystick& add_stick(World& world, GameObject& parent, const std::string& name, const Vec2& anchor,
                                   const Vec2& position) {
  GameObject& base = ui_box(world, parent, name, anchor, Vec2{220.0F}, position, anchor);
  add_image(base, kStickBase, true);
  GameObject& knob = ui_box(world, base, name + "Knob", Vec2{0.5F}, Vec2{90.0F}, Vec2{0.0F}, Vec2{0.5F});
  add_image(knob, kStickKnob, false);
  auto& stick = base.add_component<platform::TouchJoystick>();
  stick.knob = knob;
  return stick;
}

struct Screen {
  RigView* view;
  platform::TouchJoystick* move;
  platform::TouchJoystick* look;
};

Screen build_screen(World& world, const RigContent& content, HeliController& heli) {
  GameObject& root = world.create_object("RigUI");
  root.add_component<engine::Canvas>();
  root.add_component<SoundVolumes>();
  GameObject& panel = ui_box(world, root, "Panel", {0.0F, 1.0F}, {1060.0F, 82.0F}, {16.0F, -16.0F}, {0.0F, 1.0F});
  add_image(panel, kPanel, false);
  GameObject& help = ui_box(world, panel, "Help", {0.0F, 1.0F}, {1040.0F, 40.0F}, {12.0F, -6.0F}, {0.0F, 1.0F});
  GameObject& readout = ui_box(world, panel, "Readout", {0.0F, 0.0F}, {1040.0F, 36.0F}, {12.0F, 6.0F}, {0.0F, 0.0F});
  auto& view = root.add_component<RigView>();
  view.help = add_label(help, content.rig_help, 17, kText, engine::TextAlignment::middle_left);
  view.rig_help = content.rig_help;
  view.walker_help = content.walker_help;
  auto& read = root.add_component<RigReadout>();
  read.heli = heli;
  read.label = add_label(readout, "", 22, kReadout, engine::TextAlignment::middle_left);

  GameObject& toggle = add_button(world, root, "VIEW", {1.0F, 1.0F}, {-20.0F, -20.0F});
  // view is a reference to the component, so capturing it by reference stays valid after this
  // function returns, as long as the component lives.
  toggle.get_component<engine::Button>()->on_click.add(view, [&view] { view.toggle(); });

  GameObject& rig_controls = world.create_object("RigControls", &root.transform());
  HeliController* h = &heli;
  // One body makes both buttons; the tuple's last entry is a pointer to the HeliController flag
  // that the button drives. The boxes are 80 high, so DOWN covers 40 to 120 and UP 130 to 210, 10
  // pixels apart.
  for (const auto& [name, at, state] : {std::tuple{"UP", Vec2{-30.0F, 130.0F}, &HeliController::upState},
                                        std::tuple{"DOWN", Vec2{-30.0F, 40.0F}, &HeliController::downState}}) {
    GameObject& b = ui_box(world, rig_controls, name, {1.0F, 0.0F}, {130.0F, 80.0F}, at, {1.0F, 0.0F});
    add_image(b, kButton, true);
    add_label(b, name, 24, kText, engine::TextAlignment::middle_center);
    auto& hold = b.add_component<engine::HoldButton>();
    // The press sets the flag and only the release clears it, so the two handlers belong together.
    // member = state copies the binding into the lambda, since C++17 does not allow a structured
    // binding to be captured directly.
    hold.on_pressed.add(heli, [h, member = state] { h->*member = true; });
    hold.on_released.add(heli, [h, member = state] { h->*member = false; });
  }
  view.rig_controls = rig_controls;

  GameObject& walker_controls = world.create_object("WalkerControls", &root.transform());
  Screen screen{&view, &add_stick(world, walker_controls, "MoveStick", {0.0F, 0.0F}, {40.0F, 40.0F}),
                &add_stick(world, walker_controls, "LookStick", {1.0F, 0.0F}, {-40.0F, 40.0F})};
  // One StickKeys per stick, both on the root. The first keeps its default keys; without the four
  // set below, the second would listen to the same ones.
  auto& move_keys = root.add_component<StickKeys>();
  move_keys.stick = *screen.move;
  auto& look_keys = root.add_component<StickKeys>();
  look_keys.stick = *screen.look;
  look_keys.up = engine::Key::r;
  look_keys.down = engine::Key::f;
  look_keys.left = engine::Key::q;
  look_keys.right = engine::Key::e;
  view.walker_controls = walker_controls;
  return screen;
}

}  // namespace

void build_rig_scene(World& world, const RigContent& content) {
  const World::BuildScope scope(world);
  Kit kit;
  // A copy, so that setting the texture does not change the kit's own see-through material.
  kit.blur = std::make_shared<engine::Material>(*kit.shapes.see_through(Vec4{1.0F}));
  kit.blur->set_main_texture(blur_texture());
  build_yard(world, kit, content);
  build_props(world, kit, content);
  // From here the order is fixed: the screen's buttons need the helicopter, the walker needs the
  // screen's sticks, and the view needs both cameras, which exist only at the end.
  HeliController& heli = build_rig(world, kit, content);
  const Screen screen = build_screen(world, content, heli);
  engine::Camera& walker_camera = build_walker(world, kit, content, *screen.move, *screen.look);
  // build_rig returns the controller, not the camera, so the camera is fetched by name. The object
  // and its component are both dereferenced at once, so RigCamera must exist by now.
  screen.view->rig_camera = *world.find("RigCamera")->get_component<engine::Camera>();
  screen.view->walker_camera = walker_camera;
}

// load_rig yields the RigContent that build_rig_scene takes, so the pair must change together.
Loaded<int> register_rig_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir) {
  return add_read_on_entry(scenes, kRigSceneName, assets_dir, &load_rig, &build_rig_scene);
}

}  // namespace content
