/*
 * Makes the templates for the missile and the cargo rope, and privately the explosion that a
 * missile carries. Each is a lambda that assembles its object when the template is used; shapes
 * come from a shared kit, and the clips are fetched once, when the missile's template is made. The
 * missile relies on the collision rules set by `name_layers`.
 */
#include "content/builders/missile_builder.h"

#include <string>

#include "content/builders/layers.h"
#include "content/builders/particle_effects.h"
#include "content/builders/sounds.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "flight/missile_shoot.h"
#include "gameplay/attachment.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Vec3;
using engine::Vec4;

constexpr float kMissileMass = 2.0F;
constexpr Vec3 kMissileSize{0.3F, 0.3F, 1.4F};
constexpr Vec4 kMissileBody{0.85F, 0.86F, 0.88F, 1.0F};
constexpr Vec4 kMissileTip{0.9F, 0.2F, 0.15F, 1.0F};
constexpr float kExplosionLife = 2.0F;
// A blast carries far; the motor's roar is heard from the launch and follows the missile.
constexpr float kExplosionVolume = 0.9F;
constexpr float kExplosionHeard = 40.0F;
constexpr float kMotorVolume = 0.6F;
constexpr float kMotorHeard = 25.0F;
constexpr float kRopeLength = 12.0F;
// The hook's child index equals this count, so changing it moves the hook away from child 4, where
// users of the rope look for it.
constexpr int kRopeSegments = 4;
constexpr Vec4 kRopeColor{0.92F, 0.78F, 0.2F, 1.0F};
constexpr Vec4 kHookColor{0.2F, 0.2F, 0.22F, 1.0F};
constexpr Vec3 kHookSize{1.4F, 1.0F, 1.4F};

engine::Template make_explosion() {
  return engine::Template("Explosion", [blast = sound_clip(Sound::explosion)](GameObject& root) {
    root.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::fireball));
    add_world_sound(root, blast, kExplosionVolume, kExplosionHeard, false);
    // Schedules its own removal at birth, so nobody has to keep track of a blast.
    root.world().destroy(root, kExplosionLife);
  });
}

}  // namespace

// It flies without gravity on a layer that never touches the player's own helicopter.
engine::Template make_missile(std::shared_ptr<ShapeKit> kit) {
  // The explosion template and the motor clip are made here once and then shared by every missile.
  return engine::Template("Missile", [kit, explosion = make_explosion(),
                                      motor = sound_clip(Sound::missile)](GameObject& root) {
    engine::World& world = root.world();
    root.set_layer(kMissilesLayer);
    auto& body = root.add_component<engine::RigidBody>();
    body.set_mass(kMissileMass);
    body.set_use_gravity(false);
    root.add_component<engine::BoxCollider>().set_size(kMissileSize);
    // The cylinder stands along y and is two units tall, so the length 1.4 becomes a y scale of
    // 0.7 before the turn lays it along z.
    kit->add_shape(world, root.transform(), "Body", MeshKind::cylinder, kMissileBody, Vec3{0.0F},
                   {kMissileSize.x, kMissileSize.z * 0.5F, kMissileSize.y})
        .transform()
        .set_local_euler_angles({90.0F, 0.0F, 0.0F});
    // Centred on the front end at z 0.7, so half of the ball shows as a nose.
    kit->add_shape(world, root.transform(), "Tip", MeshKind::sphere, kMissileTip, {0.0F, 0.0F, kMissileSize.z * 0.5F},
                   Vec3{kMissileSize.x});
    add_world_sound(root, motor, kMotorVolume, kMotorHeard, false);
    root.add_component<MissileShoot>().Explosion = explosion;
  });
}

// Hangs down along -y from its top end: four segments, then the hook.
engine::Template make_rope(std::shared_ptr<ShapeKit> kit) {
  return engine::Template("Rope", [kit](GameObject& root) {
    engine::World& world = root.world();
    const float segment = kRopeLength / kRopeSegments;
    for (int i = 0; i < kRopeSegments; ++i) {
      // With segments of length 3 the centres lie at -1.5, -4.5, -7.5 and -10.5, so they join
      // without gaps.
      kit->add_shape(world, root.transform(), "Segment " + std::to_string(i + 1), MeshKind::cylinder, kRopeColor,
                     {0.0F, -segment * (static_cast<float>(i) + 0.5F), 0.0F}, {0.12F, segment * 0.5F, 0.12F});
    }
    // Has to come after the segments to be child 4.
    GameObject& hook = world.create_object("Hook", &root.transform());
    hook.transform().set_local_position({0.0F, -kRopeLength, 0.0F});
    hook.set_layer(kRopeLayer);
    auto& body = hook.add_component<engine::RigidBody>();
    // Kinematic, so neither gravity nor a load's weight pulls the hook off the rope.
    body.set_is_kinematic(true);
    body.set_use_gravity(false);
    hook.add_component<engine::BoxCollider>().set_size(kHookSize);
    kit->add_shape(world, hook.transform(), "Hook Block", MeshKind::box, kHookColor, Vec3{0.0F}, kHookSize);
    hook.add_component<Attachment>();
  });
}

}  // namespace content
