/*
 * Builds the template for the player's missile and, nested inside it, the template for the burst
 * it leaves. The explosion template is made once, when make_missile runs, and the missile's lambda
 * captures it and hands it to the MissileShoot component of each missile it fills. The kit is
 * captured as a shared pointer, so it lives at least as long as the template.
 */
#include "content/missile_builder.h"

#include <string>

#include "content/layers.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "flight/missile_shoot.h"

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

// One short burst: 0.25 seconds at 240 a second gives about 60 particles. The last of them fades
// about 1.25 seconds after the start, inside the 2 seconds of kExplosionLife, so a longer lifetime
// here needs a longer life there.
engine::ParticleSettings fireball() {
  engine::ParticleSettings s;
  s.loop = false;
  s.duration = 0.25F;
  s.start_lifetime = 1.0F;
  s.start_speed = 9.0F;
  s.start_size = 3.0F;
  s.start_color = {1.0F, 0.55F, 0.15F, 0.9F};
  s.gravity_modifier = -0.1F;
  s.emission_rate = 240.0F;
  s.shape = engine::ParticleShape::sphere;
  s.shape_radius = 1.5F;
  s.world_space = true;
  return s;
}

engine::Template make_explosion() {
  return engine::Template("Explosion", [](GameObject& root) {
    root.add_component<engine::ParticleSystem>(fireball());
    root.world().destroy(root, kExplosionLife);
  });
}

}  // namespace

// It flies without gravity on a layer that never touches the player's own helicopter.
engine::Template make_missile(std::shared_ptr<ShapeKit> kit) {
  return engine::Template("Missile", [kit, explosion = make_explosion()](GameObject& root) {
    engine::World& world = root.world();
    root.set_layer(kMissilesLayer);
    auto& body = root.add_component<engine::RigidBody>();
    body.set_mass(kMissileMass);
    body.set_use_gravity(false);
    root.add_component<engine::BoxCollider>().set_size(kMissileSize);
    // The cylinder's length runs along its y axis, so the length goes into the y scale and the 90
    // degree pitch lays it along z, in line with the collider.
    kit->add_shape(world, root.transform(), "Body", MeshKind::cylinder, kMissileBody, Vec3{0.0F},
                   {kMissileSize.x, kMissileSize.z * 0.5F, kMissileSize.y})
        .transform()
        .set_local_euler_angles({90.0F, 0.0F, 0.0F});
    kit->add_shape(world, root.transform(), "Tip", MeshKind::sphere, kMissileTip, {0.0F, 0.0F, kMissileSize.z * 0.5F},
                   Vec3{kMissileSize.x});
    root.add_component<MissileShoot>().Explosion = explosion;
  });
}

}  // namespace content
