#pragma once
// The flight tests' world, with no game above it: a `TestWorld` with the player's control
// collector published (as the gameplay controller publishes its own), a touch joystick wired to
// it, and helicopter templates built the way the authored ones are.
//
// The helicopters float without gravity, so a force shows as a velocity change of exactly
// force / mass × dt per step, and nothing touches anything unless a test builds it.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "engine/ui/ui_widgets.h"
#include "flight/control_input.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "platform/touch_joystick.h"
#include "support/test_world.h"

namespace support {

inline constexpr float kHeliMass = 2.0F;

inline engine::GameObject& child(engine::GameObject& parent, const std::string& name, bool active = true) {
  engine::GameObject& o = parent.world().create_object(name, &parent.transform());
  o.set_active(active);
  return o;
}

/// A helicopter as the authored ones are made: a body with a box, both rotors with their blades,
/// the sparks, the light, the water tank with its spray and the engine sound.
inline engine::Template helicopter(const std::string& name, bool enable_controls) {
  return engine::Template(name, [enable_controls](engine::GameObject& root) {
    auto& body = root.add_component<engine::RigidBody>();
    body.set_mass(kHeliMass);
    body.set_use_gravity(false);
    root.add_component<engine::BoxCollider>().set_size(engine::Vec3{2.0F, 1.0F, 4.0F});
    auto& sound = root.add_component<engine::AudioSource>();
    auto& heli = root.add_component<HelicopterController>();
    heli.EnableControls = enable_controls;
    heli.HelicopterSound = sound;

    engine::GameObject& main = child(root, "MainRotor");
    auto& main_rotor = main.add_component<HeliRotorController>();
    main_rotor.MainRotor = true;
    main_rotor.RotateAxis = HeliRotorController::Axis::Y;
    main_rotor.MainBlades = child(main, "MainBlades");
    main_rotor.BlurBlades = child(main, "BlurBlades", false);
    engine::GameObject& sparks = child(main, "Sparks");
    sparks.add_component<engine::ParticleSystem>();
    main_rotor.HitParticles = sparks;
    heli.MainRotorController = main_rotor;

    engine::GameObject& tail = child(root, "TailRotor");
    auto& tail_rotor = tail.add_component<HeliRotorController>();
    tail_rotor.RotateAxis = HeliRotorController::Axis::Z;
    heli.SubRotorController = tail_rotor;

    heli.Blinker = child(root, "Blinker", false);
    engine::GameObject& water = child(root, "Water", false);
    child(water, "Spray").add_component<engine::ParticleSystem>();
    heli.Water = water;
  });
}

/// A 200-pixel touch joystick centred at (200, 200) on a canvas at scale 1 (radius 100 pixels).
inline platform::TouchJoystick& joystick(engine::World& world) {
  engine::GameObject& canvas = world.create_object("Controls");
  canvas.add_component<engine::Canvas>();
  engine::GameObject& base = child(canvas, "STC");
  base.add_component<engine::RectTransform>().place(engine::Vec2{0.0F}, engine::Vec2{200.0F}, engine::Vec2{200.0F});
  base.add_component<engine::Image>();
  return base.add_component<platform::TouchJoystick>();
}

/// Holds `stick` at movement vector `v`.
inline void point(platform::TouchJoystick& stick, engine::Vec2 v) {
  stick.release();
  stick.touch_at(engine::Vec2{200.0F} + v * 100.0F);
}

/// A collector on an object of its own, published as the player's controls.
inline ControlInput& published_controls(engine::World& world) {
  auto& controls = world.create_object("ControlInput").add_component<ControlInput>();
  world.publish(controls);
  return controls;
}

/// The player's controls and joystick, with no game: flight models created in it read them.
struct Flight {
  TestWorld test;
  engine::World& world = test.world;
  ControlInput& controls = published_controls(world);
  platform::TouchJoystick& stick = joystick(world);

  Flight() { controls.STC = stick; }

  void frame(float dt = 0.02F) { world.step_frame(dt); }
  void hold(engine::Key key, bool down) { test.hold(key, down); }
  void point_stick(engine::Vec2 v) { point(stick, v); }
};

/// One test helicopter floating in the air, started, with no step of its own taken yet.
struct Flying {
  Flight flight;
  engine::GameObject& object;
  HelicopterController& heli;
  engine::RigidBody& body;

  explicit Flying(bool controls = true, engine::Vec3 at = engine::Vec3{0, 50, 0})
      : object(flight.world.instantiate(helicopter("Heli", controls), at)),
        heli(*object.get_component<HelicopterController>()),
        body(*object.get_component<engine::RigidBody>()) {
    // Starts everything; with the engine at 0 and no input nothing moves.
    flight.frame();
    heli.IsOnGround = false;
  }
  /// The velocity change of the next physics step: the step's forces over mass times dt.
  engine::Vec3 step() {
    const engine::Vec3 before = body.velocity();
    flight.frame();
    return body.velocity() - before;
  }
};

}  // namespace support
