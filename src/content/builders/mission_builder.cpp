/*
 * Turns mission data into object templates, one for each mission, and builds the manager that
 * holds the named paths. When a template is used, `build_environment` walks the mission's pieces
 * in order and hands each to the function for its type, which adds one object under the root. The
 * order of the pieces thus fixes the child indices and the checkpoint chain. A `Build` carries the
 * world, shapes, sounds and name prefix through these calls.
 */
#include "content/builders/mission_builder.h"

#include <string>
#include <utility>

#include "content/builders/layers.h"
#include "content/builders/particle_effects.h"
#include "content/builders/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "flight/ai_engine_sound.h"
#include "flight/heli_weapons.h"
#include "flight/tags.h"
#include "gameplay/enemy_gunner.h"
#include "gameplay/checkpoints.h"
#include "gameplay/mission_mover.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"

namespace content {
namespace {

using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// Mission volumes stay out of ray casts, as the city's do.
constexpr int kVolumeLayer = 2;
constexpr Vec4 kCheckpointColor{1.0F, 0.82F, 0.2F, 0.28F};
constexpr Vec4 kEndColor{0.3F, 0.9F, 0.35F, 0.3F};
constexpr Vec4 kAiStartColor{0.4F, 0.7F, 1.0F, 0.12F};
constexpr Vec4 kDropColor{0.25F, 0.55F, 1.0F, 0.35F};
constexpr Vec4 kCrate{0.55F, 0.42F, 0.28F, 1.0F};
constexpr Vec4 kEmbers{0.25F, 0.12F, 0.08F, 1.0F};
constexpr Vec4 kEnemyBody{0.35F, 0.36F, 0.32F, 1.0F};
constexpr Vec4 kLeaderBody{0.85F, 0.3F, 0.22F, 1.0F};
constexpr Vec4 kRotor{0.15F, 0.15F, 0.16F, 1.0F};
constexpr Vec4 kArrow{1.0F, 0.35F, 0.1F, 1.0F};
// Edge of the crate, used for mesh and collider alike so that they stay the same size.
constexpr float kCrateSize = 3.0F;
constexpr float kCrateMass = 20.0F;
constexpr float kEnemyBulletReload = 0.15F;
constexpr float kEnemyRocketReload = 1.2F;
constexpr int kEnemyBullets = 400;
constexpr int kEnemyRockets = 24;
constexpr Vec3 kFireSize{6.0F, 8.0F, 6.0F};
constexpr Vec3 kSprayTargetSize{10.0F, 6.0F, 10.0F};

/// The sounds of a mission's pieces, made once for every environment.
struct MissionSounds {
  // The clips are fetched by these initialisers when a `MissionSounds` is constructed, which
  // `make_mission_environments` does once before sharing it.
  engine::AudioClipRef engine = sound_clip(Sound::engine_loop);
  engine::AudioClipRef gun = sound_clip(Sound::gun);
  engine::AudioClipRef rocket = sound_clip(Sound::rocket);
  engine::AudioClipRef fire = sound_clip(Sound::fire);
};

// How loud and how far: an AI helicopter is as loud as the player's own, a fire is heard close by.
constexpr float kAiEngineVolume = 0.55F;
constexpr float kAiEngineHeard = 20.0F;
constexpr float kWeaponVolume = 0.7F;
constexpr float kWeaponHeard = 20.0F;
constexpr float kFireVolume = 0.6F;
constexpr float kFireHeard = 10.0F;

// What the piece functions need in common. It mostly borrows by reference, so it lives for one
// `build_environment` call and must not be stored.
struct Build {
  World& world;
  ShapeKit& kit;
  const MissionSounds& sounds;
  Transform& root;
  /// "M<number>-".
  std::string prefix;
};

// A count of 0 means the piece is not numbered: with prefix "M2-", "Checkpoint" and 3 give
// "M2-Checkpoint-3", while "End" and 0 give "M2-End".
std::string piece_name(const Build& b, std::string_view what, int count) {
  return b.prefix + std::string(what) + (count > 0 ? "-" + std::to_string(count) : "");
}

/// A tall trigger column with its foot at `at`, tagged `tag`, drawn as a faint glass column.
GameObject& column(Build& b, std::string name, const Vec3& at, std::string_view tag, const Vec4& glow) {
  GameObject& o = b.world.create_object(std::move(name), &b.root);
  // Set after parenting and as a world position, so mission data holds places in the world and not
  // offsets from the environment's root.
  o.transform().set_position(at);
  o.set_tag(std::string(tag));
  o.set_layer(kVolumeLayer);
  auto& box = o.add_component<engine::BoxCollider>();
  box.set_size({kMissionVolumeWidth, kMissionVolumeHeight, kMissionVolumeWidth});
  // Lifted by half its height, so that the box stands on the given point instead of being centred
  // on it.
  box.set_center({0.0F, kMissionVolumeHeight * 0.5F, 0.0F});
  box.set_is_trigger(true);
  const float r = kMissionVolumeWidth * 0.5F;
  // The glow is two units tall at scale 1, so a quarter of the height as scale and centre fills
  // the lower half of the volume; the trigger reaches twice as high. It is also round inside a
  // square box, so the trigger's corners lie outside what the player sees.
  b.kit.add_shape(b.world, o.transform(), "Glow", b.kit.mesh(MeshKind::cylinder), b.kit.see_through(glow),
                  {0.0F, kMissionVolumeHeight * 0.25F, 0.0F}, {2.0F * r, kMissionVolumeHeight * 0.25F, 2.0F * r});
  return o;
}

// Marks a column with three opaque rings so that it can be made out from afar. The faint alpha of
// the column's colour is replaced, and the heights count from the column's foot.
void rings(Build& b, GameObject& o, const Vec4& color) {
  Vec4 solid = color;
  solid.w = 1.0F;
  int ring = 0;
  for (const float h : {20.0F, 40.0F, 60.0F}) {
    b.kit.add_shape(b.world, o.transform(), "Ring " + std::to_string(++ring), b.kit.ring(), b.kit.lit(solid),
                    {0.0F, h, 0.0F}, {kMissionVolumeWidth, 1.0F, kMissionVolumeWidth});
  }
}

GameObject& add_checkpoint(Build& b, const MissionPiece& p, int n) {
  GameObject& o = column(b, piece_name(b, "Checkpoint", n), p.position, tags::kCheckPoint, kCheckpointColor);
  rings(b, o, kCheckpointColor);
  o.add_component<Checkpoint>();
  return o;
}

// Adds no `Checkpoint` itself; `build_environment` does that for the one kind of mission in which
// the end closes a chain.
GameObject& add_end(Build& b, const MissionPiece& p) {
  GameObject& o = column(b, piece_name(b, "End", 0), p.position, tags::kEndPoint, kEndColor);
  // A thin disc, 0.1 thick and centred 0.1 up, so its underside is 0.05 above the foot and does
  // not flicker against ground at that height.
  b.kit.add_shape(b.world, o.transform(), "Pad", MeshKind::cylinder, {0.9F, 0.95F, 0.9F, 1.0F}, {0.0F, 0.1F, 0.0F},
                  {kMissionVolumeWidth, 0.05F, kMissionVolumeWidth});
  rings(b, o, kEndColor);
  return o;
}

GameObject& add_drop(Build& b, const MissionPiece& p) {
  GameObject& o = column(b, piece_name(b, "DropPoint", 0), p.position, tags::kDropPoint, kDropColor);
  b.kit.add_shape(b.world, o.transform(), "Pad", MeshKind::cylinder, {0.3F, 0.5F, 0.95F, 1.0F}, {0.0F, 0.1F, 0.0F},
                  {kMissionVolumeWidth, 0.05F, kMissionVolumeWidth});
  return o;
}

// Solid: flying into it bumps, it never crashes the helicopter.
GameObject& add_load(Build& b, const MissionPiece& p) {
  // The given position is the ground under the crate: collider and mesh are both raised by 1.5,
  // half of kCrateSize.
  GameObject& o = b.world.create_object(piece_name(b, "Load", 0), &b.root);
  o.transform().set_position(p.position);
  o.set_tag(std::string(tags::kPickUp));
  o.add_component<engine::RigidBody>().set_mass(kCrateMass);
  auto& box = o.add_component<engine::BoxCollider>();
  box.set_size(Vec3{kCrateSize});
  box.set_center({0.0F, kCrateSize * 0.5F, 0.0F});
  b.kit.add_shape(b.world, o.transform(), "Crate", MeshKind::box, kCrate, {0.0F, kCrateSize * 0.5F, 0.0F},
                  Vec3{kCrateSize});
  return o;
}

// The spray strikes the fire's own box, which nothing else touches; flying into the heat below
// it crashes the helicopter.
GameObject& add_fire(Build& b, const MissionPiece& p, int n) {
  GameObject& o = b.world.create_object(piece_name(b, "Fire", n), &b.root);
  o.transform().set_position(p.position);
  o.set_tag(std::string(tags::kFire));
  // Applies to this object and its spray box. The heat below needs a separate child, because a
  // collider on this layer touches nothing and could not notice the helicopter.
  o.set_layer(kFlamesLayer);
  auto& target = o.add_component<engine::BoxCollider>();
  target.set_size(kSprayTargetSize);
  target.set_center({0.0F, kSprayTargetSize.y * 0.5F, 0.0F});
  o.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::flames));
  GameObject& heat = b.world.create_object("Heat", &o.transform());
  auto& box = heat.add_component<engine::BoxCollider>();
  // Narrower but taller than the spray's box: 6 against 10 wide and 8 against 6 high, both
  // standing on the same ground point.
  box.set_size(kFireSize);
  box.set_center({0.0F, kFireSize.y * 0.5F, 0.0F});
  box.set_is_trigger(true);
  add_world_sound(heat, b.sounds.fire, kFireVolume, kFireHeard, true);
  b.kit.add_shape(b.world, o.transform(), "Embers", MeshKind::cylinder, kEmbers, {0.0F, 0.3F, 0.0F},
                  {kFireSize.x, 0.3F, kFireSize.z});
  return o;
}

// A bare column without pad or rings, and fainter than the other kinds.
GameObject& add_ai_start(Build& b, const MissionPiece& p) {
  return column(b, piece_name(b, "AiStart", 0), p.position, tags::kAiStart, kAiStartColor);
}

// The gun under the nose and a rocket tube on each side, all firing forward.
void arm(Build& b, GameObject& weapon) {
  // Fills in the weapon's stock and reload times, then gives it three pivots, each with a sound
  // and a muzzle flash of its own. The `EnemyGunner` is added at the end, when the weapons beside
  // it are complete.
  auto& weapons = weapon.add_component<HeliWeapons>();
  weapons.BulletReloadTime = kEnemyBulletReload;
  weapons.RocketReloadTime = kEnemyRocketReload;
  weapons.Bullets = kEnemyBullets;
  weapons.Rockets = kEnemyRockets;
  // The order here becomes the order in `WeaponsPivot`: gun, right tube, left tube.
  for (const auto& [name, at] : {std::pair{"Gun", Vec3{0.0F, 0.0F, 0.6F}}, std::pair{"RightTube", Vec3{1.4F, 0.3F, 0.0F}},
                                  std::pair{"LeftTube", Vec3{-1.4F, 0.3F, 0.0F}}}) {
    GameObject& pivot = b.world.create_object(name, &weapon.transform());
    pivot.transform().set_local_position(at);
    // Each shot plays its clip from the start; the gun's is the rattle, the tubes' the rocket.
    add_world_sound(pivot, std::string_view(name) == "Gun" ? b.sounds.gun : b.sounds.rocket, kWeaponVolume,
                    kWeaponHeard, false)
        .play_on_awake = false;
    pivot.add_component<engine::ParticleSystem>(particle_effect(ParticleEffect::muzzle_flash));
    weapons.WeaponsPivot.emplace_back(pivot);
  }
  weapon.add_component<EnemyGunner>();
}

// Children 0 and 1 are the rotors the mover spins, child 2 the weapon a shooting mission shows.
GameObject& add_helicopter(Build& b, const MissionPiece& p, bool enemy) {
  GameObject& o = b.world.create_object(piece_name(b, "Helicopter", 0), &b.root);
  o.transform().set_position(p.position);
  o.set_tag(std::string(tags::kAICopter));
  // Kinematic and without gravity, because the path follower moves it and physics forces must not
  // push it off its route.
  auto& body = o.add_component<engine::RigidBody>();
  body.set_is_kinematic(true);
  body.set_use_gravity(false);
  // Skids to rotor, nose to tail: what a player sees is what a missile strikes.
  auto& box = o.add_component<engine::BoxCollider>();
  // Centred at height 1.4 and 3.2 tall, the box runs from -0.2 to 3.0, which takes in the skids at
  // 0.1 and the rotor at 2.7.
  box.set_size({3.4F, 3.2F, 9.0F});
  box.set_center({0.0F, 1.4F, -1.0F});

  // The child indices follow from the order of creation, so the two rotors and the weapon have to
  // come before the airframe, and nothing may be slipped in ahead of them.
  GameObject& main = b.world.create_object("MainRotor", &o.transform());
  main.transform().set_local_position({0.0F, 2.7F, 0.0F});
  // Two long boxes crossed at right angles look like four blades.
  b.kit.add_shape(b.world, main.transform(), "Blades", MeshKind::box, kRotor, Vec3{0.0F}, {11.0F, 0.08F, 0.5F});
  b.kit.add_shape(b.world, main.transform(), "Blades Across", MeshKind::box, kRotor, Vec3{0.0F}, {0.5F, 0.08F, 11.0F});
  GameObject& back = b.world.create_object("BackRotor", &o.transform());
  back.transform().set_local_position({0.4F, 1.9F, -6.4F});
  // Thin along x and tall along y, so this blade sweeps upright when turned about x.
  b.kit.add_shape(b.world, back.transform(), "Blades", MeshKind::box, kRotor, Vec3{0.0F}, {0.08F, 2.4F, 0.3F});
  GameObject& weapon = b.world.create_object("Weapon", &o.transform());
  weapon.transform().set_local_position({0.0F, 0.4F, 2.5F});
  b.kit.add_shape(b.world, weapon.transform(), "Gun", MeshKind::cylinder, kRotor, Vec3{0.0F}, {0.3F, 0.8F, 0.3F})
      .transform()
      .set_local_euler_angles({90.0F, 0.0F, 0.0F});
  arm(b, weapon);
  // Switched off after arming, which takes gun, pivots and gunner out of play together until the
  // weapon is shown.
  weapon.set_active(false);

  GameObject& frame = b.world.create_object("Airframe", &o.transform());
  // The flag changes nothing but the colour; both sorts carry the same hidden weapon.
  const Vec4 paint = enemy ? kEnemyBody : kLeaderBody;
  b.kit.add_shape(b.world, frame.transform(), "Cabin", MeshKind::sphere, paint, {0.0F, 1.3F, 0.6F}, {2.6F, 2.4F, 4.6F});
  b.kit.add_shape(b.world, frame.transform(), "Boom", MeshKind::box, paint, {0.0F, 1.7F, -3.6F}, {0.5F, 0.5F, 5.6F});
  b.kit.add_shape(b.world, frame.transform(), "Fin", MeshKind::box, paint, {0.0F, 2.2F, -6.2F}, {0.15F, 1.6F, 0.9F});
  b.kit.add_shape(b.world, frame.transform(), "Skids", MeshKind::box, kRotor, {0.0F, 0.1F, 0.5F}, {2.2F, 0.12F, 4.0F});

  // Put in the engine volume group, as the player's engine sounds are, so one setting governs
  // both. `AiEngineSound` joins it on the same object.
  add_world_sound(o, b.sounds.engine, kAiEngineVolume, kAiEngineHeard, true).group = engine::AudioGroup::engine;
  o.add_component<AiEngineSound>();

  // Speed and start come from the mission data, and without looping the flight ends with the path.
  // Which path to fly is not set here.
  auto& follower = o.add_component<platform::PathFollower>();
  follower.move_speed = p.speed;
  follower.start_on_creation = p.starts_at_once;
  follower.loop_mode = platform::LoopMode::none;
  o.add_component<MissionMover>();
  return o;
}

// Modelled to point along +z: the shaft runs from -3 to 1 and the cone, turned from y onto z, sits
// in front of it.
GameObject& add_arrow(Build& b, const MissionPiece& p) {
  GameObject& o = b.world.create_object(piece_name(b, "Arrow", 0), &b.root);
  o.transform().set_position(p.position);
  b.kit.add_shape(b.world, o.transform(), "Shaft", MeshKind::box, kArrow, {0.0F, 0.0F, -1.0F}, {0.6F, 0.6F, 4.0F});
  b.kit.add_shape(b.world, o.transform(), "Head", MeshKind::cone, kArrow, {0.0F, 0.0F, 1.8F}, {1.8F, 1.6F, 1.8F})
      .transform()
      .set_local_euler_angles({90.0F, 0.0F, 0.0F});
  o.add_component<LookAtTargetController>();
  return o;
}

void build_environment(GameObject& root, const MissionSpec& mission, int index, ShapeKit& kit,
                       const MissionSounds& sounds) {
  // The index counts from zero but names count from one, so index 0 gives the prefix "M1-".
  Build b{root.world(), kit, sounds, root.transform(), "M" + std::to_string(index + 1) + "-"};
  // Filled in the order of the pieces, which is therefore the order of the checkpoints in the
  // finished list.
  std::vector<engine::Ref<Checkpoint>> chain;
  engine::Ref<LookAtTargetController> arrow;
  int checkpoints = 0;
  int fires = 0;
  const bool enemy = mission.kind == MissionKind::shooting;
  for (const MissionPiece& p : mission.pieces) {
    switch (p.type) {
      // The counter is raised before use, so the first one is number 1; a 0 would make
      // `piece_name` drop the number.
      case PieceType::checkpoint: chain.emplace_back(add_checkpoint(b, p, ++checkpoints).get_component<Checkpoint>()); break;
      case PieceType::end: {
        GameObject& end = add_end(b, p);
        // Makes the end part of the chain. It takes its place in the list like any piece, so it
        // has to come after the checkpoints in the data to be the last.
        if (mission.kind == MissionKind::checkpoints) chain.emplace_back(end.add_component<Checkpoint>());
        break;
      }
      case PieceType::ai_start: add_ai_start(b, p); break;
      case PieceType::drop: add_drop(b, p); break;
      case PieceType::load: add_load(b, p); break;
      case PieceType::fire: add_fire(b, p, ++fires); break;
      case PieceType::helicopter: add_helicopter(b, p, enemy); break;
      case PieceType::arrow: arrow = add_arrow(b, p).get_component<LookAtTargetController>(); break;
    }
  }
  // The cargo's drop zone and end point wait for the load to be picked up.
  if (mission.kind == MissionKind::cargo) {
    // Each piece adds exactly one child to the root, so children 0 and 1 are the first two pieces.
    // A cargo mission has to list its drop point and end first, in either order, or other pieces
    // would be hidden.
    root.transform().child(0).game_object().set_active(false);
    root.transform().child(1).game_object().set_active(false);
  }
  // Without checkpoints no controller is added. The arrow is handed over after the loop, so its
  // piece may stand anywhere in the list; if there is none, the reference stays empty.
  if (!chain.empty()) {
    auto& controller = root.add_component<CheckpointController>();
    controller.CheckpointsList = std::move(chain);
    controller.Arrow = arrow;
  }
}

}  // namespace

// Registers every path of the mission set under its name on a single object, so all missions draw
// on the same paths.
GameObject& build_waypoint_manager(World& world, const MissionSet& missions) {
  GameObject& o = world.create_object("WaypointManager");
  auto& manager = o.add_component<platform::WaypointManager>();
  for (const PathSpec& p : missions.paths) manager.add_path(p.name, p.points);
  return o;
}

// Returns the templates in mission order, so a template's index is its mission's index. Each holds
// a copy of its own mission and a share of the kit and sounds, and so stays usable after
// `missions` is gone.
std::vector<engine::Template> make_mission_environments(const MissionSet& missions, std::shared_ptr<ShapeKit> kit) {
  std::vector<engine::Template> out;
  auto sounds = std::make_shared<const MissionSounds>();
  for (std::size_t i = 0; i < missions.missions.size(); ++i) {
    const std::string name = "Mission " + std::to_string(i + 1);
    out.emplace_back(name, [mission = missions.missions[i], index = static_cast<int>(i), kit, sounds](GameObject& root) {
      build_environment(root, mission, index, *kit, *sounds);
    });
  }
  return out;
}

}  // namespace content
