#pragma once
// A blade-strike rig in a TestWorld of its own, built as an authored one is: a boxed body with a
// HeliController, its "HeliPivot", a main rotor whose trigger is a flat 8 x 0.4 x 8 box 2 m above
// the body's origin (blades, sparks and a blurred disc), and the engine sound on a child. The
// body floats without gravity unless asked, so a force shows as a velocity change of exactly
// force / mass × dt per step. Nothing runs until the test steps the world.

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "flight/blade_rig_controller.h"
#include "flight/heli_propeller.h"
#include "flight/heli_sounds.h"
#include "support/test_world.h"

namespace support {

inline constexpr float kRigDt = 0.02F;
inline constexpr float kRotorHeight = 2.0F;

struct RigSettings {
  float mass = 10.0F;
  bool gravity = false;
  float max_engine = 100.0F;
  bool controls = true;
  bool grounded = false;
  engine::Vec3 position{0.0F, 20.0F, 0.0F};
  engine::Vec3 euler{0.0F};
};

class HeliRig : public TestWorld {
 public:
  explicit HeliRig(const RigSettings& s = {}) : TestWorld(kRigDt) {
    const engine::World::BuildScope scope(world);
    root = &world.create_object("Rig");
    root->transform().set_position(s.position);
    root->transform().set_euler_angles(s.euler);
    body = &root->add_component<engine::RigidBody>();
    body->set_mass(s.mass);
    body->set_use_gravity(s.gravity);
    body->set_angular_drag(0.0F);
    root->add_component<engine::BoxCollider>().set_size(engine::Vec3{2.0F, 1.5F, 4.0F});
    heli = &root->add_component<HeliController>();
    heli->EnableControls = s.controls;
    heli->grounded = s.grounded;
    heli->MaxEngineForce = s.max_engine;
    heli->MaxSpeed = 20.0F;
    heli->MaxAngle = 25.0F;
    heli->Acceleration = 5.0F;
    heli->RotationSpeed = 1.5F;
    heli->TiltSpeed = 3.0F;
    heli->StabilizationForce = 1.0F;
    pivot = &world.create_object("HeliPivot", &root->transform());
    build_rotor();
    engine::GameObject& sound = world.create_object("Sound", &root->transform());
    audio = &sound.add_component<engine::AudioSource>();
    sounds = &sound.add_component<HeliSounds>();
  }

  using TestWorld::frame;
  /// A frame of `dt` seconds; at 0 no physics step runs.
  void frame(float dt) { world.step_frame(dt); }

  /// A box of `mass` (0: static) with its centre at `at`, no gravity.
  engine::GameObject& crate(const engine::Vec3& at, float mass, const std::string& name = "Crate") {
    engine::GameObject& o = world.create_object(name);
    o.transform().set_position(at);
    o.add_component<engine::BoxCollider>().set_size(engine::Vec3{1.0F});
    if (mass > 0.0F) {
      auto& b = o.add_component<engine::RigidBody>();
      b.set_mass(mass);
      b.set_use_gravity(false);
    }
    return o;
  }

  engine::GameObject* root = nullptr;
  engine::RigidBody* body = nullptr;
  HeliController* heli = nullptr;
  engine::GameObject* pivot = nullptr;
  HeliPropeller* rotor = nullptr;
  engine::GameObject* blades = nullptr;
  engine::ParticleSystem* sparks = nullptr;
  engine::MeshRenderer* blur = nullptr;
  engine::AudioSource* audio = nullptr;
  HeliSounds* sounds = nullptr;

 private:
  void build_rotor() {
    engine::GameObject& main = world.create_object("MainRotor", &root->transform());
    main.transform().set_local_position(engine::Vec3{0.0F, kRotorHeight, 0.0F});
    auto& trigger = main.add_component<engine::BoxCollider>();
    trigger.set_size(engine::Vec3{8.0F, 0.4F, 8.0F});
    trigger.set_is_trigger(true);
    rotor = &main.add_component<HeliPropeller>();
    blades = &world.create_object("Blades", &main.transform());
    engine::GameObject& spark_object = world.create_object("Sparks", &main.transform());
    engine::ParticleSettings settings;
    settings.play_on_awake = false;
    sparks = &spark_object.add_component<engine::ParticleSystem>(settings);
    engine::GameObject& disc = world.create_object("BlurDisc", &main.transform());
    disc.add_component<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::MeshKind::cylinder));
    blur = &disc.add_component<engine::MeshRenderer>(std::make_shared<engine::Material>());
    rotor->HeliBlades = *blades;
    rotor->HitParticles = spark_object;
    rotor->BladesBlur = disc;
  }
};

}  // namespace support
