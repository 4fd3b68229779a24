// The helicopter's contacts with the city: ground, trees, water, the mission volumes and the
// boundary, the crash into the tumbling wreck, and the timers through which the mission flow is
// told. Solid collisions never crash the helicopter; a trigger of any tag not listed here does.

#include <charconv>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "flight/tags.h"
#include "flight/helicopter_events.h"

namespace {

constexpr float kEventDelay = 2.0F;
constexpr float kSprayRate = 1000.0F;
// The wreck is thrown up and sideways, and spins.
constexpr float kWreckBlast = 10.0F;
constexpr float kWreckBlastRadius = 1.0F;
constexpr float kWreckBlastLift = 1.0F;
constexpr float kWreckRise = 5.0F;
constexpr float kWreckSpin = 10.0F;

const std::string& tag_of(const engine::Collider& c) { return c.game_object().tag(); }

// A helicopter created on the ground settles there over its first steps, touching it again at
// the speed one step of gravity gives: those contacts are no touch-down.
constexpr float kSettleSpeed = 0.5F;

void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

}  // namespace

// Looked up afresh on each call and possibly null, so callers test the result before they use it.
HelicopterEvents* HelicopterController::events() const { return world().published<HelicopterEvents>(); }

// Counts contacts per collider, since several parts of the helicopter can touch the same one. A
// missing key starts at 0, so the first contact gives 1 and returns true; a second gives 2 and
// returns false.
bool HelicopterController::first_entry(const engine::Collider* other) { return ++overlaps_[other] == 1; }

// Counterpart of first_entry: after two entries the first exit leaves 1 and returns false, the
// second returns true. An exit with no recorded entry, as after on_disable has cleared the map, is
// ignored.
bool HelicopterController::last_exit(const engine::Collider* other) {
  const auto it = overlaps_.find(other);
  if (it == overlaps_.end()) return false;
  if (--it->second > 0) return false;
  // Erasing lets the next touch count as a first entry again. The pointer serves purely as a key
  // and is not dereferenced here.
  overlaps_.erase(it);
  return true;
}

// A helicopter switched off (a crash) has left everything it touched; it starts afresh when it
// comes back.
void HelicopterController::on_disable() { overlaps_.clear(); }

void HelicopterController::on_collision_enter(const engine::Collision& collision) {
  if (collision.collider == nullptr || !first_entry(collision.collider)) return;
  if (tag_of(*collision.collider) == tags::kGround) return ground_entered(!settling(collision));
  if (HelicopterEvents* game = events()) game->SmallHit_sound();
}

void HelicopterController::on_collision_exit(const engine::Collision& collision) {
  if (collision.collider == nullptr || !last_exit(collision.collider)) return;
  if (tag_of(*collision.collider) == tags::kGround) ground_left();
}

bool HelicopterController::settling(const engine::Collision& collision) const {
  return steps_ <= kSettleSteps && glm::length(collision.relative_velocity) < kSettleSpeed;
}

void HelicopterController::ground_entered(bool thud) {
  IsOnGround = true;
  if (HeliRotorController* rotor = MainRotorController.get()) rotor->MainBladesShow();
  set_shown(DirtParticle, true);
  if (!thud) return;
  if (HelicopterEvents* game = events()) game->SmallHit_sound();
}

void HelicopterController::ground_left() {
  set_shown(DirtParticle, false);
  IsOnGround = false;
  if (HeliRotorController* rotor = MainRotorController.get()) rotor->BlurBladesShow();
}

// A volume switched off by its own handler before this one heard of the entry has had its exit
// already, so it is not counted as overlapped.
void HelicopterController::on_trigger_enter(engine::Collider& other) {
  // The test short-circuits, so a volume already switched off is handled without being counted.
  // Counted, it would keep an entry that no exit removes, and its next visit would read as a
  // repeat and be dropped.
  if (other.is_active_and_enabled() && !first_entry(&other)) return;
  trigger_entered(other);
}

void HelicopterController::on_trigger_exit(engine::Collider& other) {
  if (!last_exit(&other)) return;
  const std::string& tag = tag_of(other);
  if (tag == tags::kTree) {
    if (HeliRotorController* rotor = MainRotorController.get()) rotor->HitOff();
  } else if (tag == tags::kBoundary) {
    OutOfBoundry = false;
  }
}

// The tags are tested in this order; the first match wins.
void HelicopterController::trigger_entered(engine::Collider& other) {
  HelicopterEvents* game = events();
  engine::GameObject& volume = other.game_object();
  const std::string& tag = volume.tag();
  if (tag == tags::kTree) {
    if (HeliRotorController* rotor = MainRotorController.get()) rotor->Hit();
  } else if (tag == tags::kWater) {
    if (game != nullptr) game->DroppedIntoWater();
    OutOfBoundry = false;
  } else if (tag == tags::kCheckPoint) {
    // Switching the volume off keeps a second pass from counting the same checkpoint again.
    volume.set_active(false);
    if (game != nullptr) game->InMissionCheckPointCounter();
  } else if (tag == tags::kStartPoint) {
    start_point_entered(volume);
  } else if (tag == tags::kAiStart) {
    if (game != nullptr) game->StartAIMoving();
    volume.set_active(false);
  } else if (tag == tags::kEndPoint) {
    end_point_entered();
  } else if (tag == tags::kDropPoint) {
    if (game != nullptr) game->ShowDropBtn();
  } else if (tag == tags::kBoundary) {
    OutOfBoundry = true;
  } else if (!once) {
    Explosion();
    if (game != nullptr) game->HeliCrash_sound();
  }
}

// A trigger that names no mission offers nothing and leaves the engine alone, so the player is
// never stranded.
void HelicopterController::start_point_entered(const engine::GameObject& trigger) {
  if (onceForMassign) return;
  if (mission_of(trigger.name()) == 0) {
    world().log().warn("Start trigger \"" + trigger.name() + "\" names no mission");
    return;
  }
  // The name is kept as text; ActiveM_assign parses it again when the timer fires.
  missionNo = trigger.name();
  KillEngine();
  invoke("ActiveM_assign", kEventDelay, [this] { ActiveM_assign(); });
  if (HelicopterEvents* game = events()) game->Mission_Assign_sound();
  // Set only after the name has proved valid, so a trigger that names no mission does not use up
  // the one assignment.
  onceForMassign = true;
}

// The environment stays until Continue: its end point, flown into again after the ending, is
// only a column.
void HelicopterController::end_point_entered() {
  HelicopterEvents* game = events();
  if (game == nullptr || !game->mission_running()) return;
  invoke("MissionComplete", kEventDelay, [this] { MissionComplete(); });
  if (game->current_mission() == kRaceMission) return;
  KillEngine();
  game->Mission_complete_sound();
}

int HelicopterController::mission_of(const std::string& name) const {
  const HelicopterEvents* game = events();
  const int count = game != nullptr ? game->mission_count() : 0;
  int n = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // The whole name must be a number from 1 to the mission count. With 5 missions "3" gives 3,
  // while "3b", " 3", "0" and "6" give 0. Without an events object the count is 0, so no name is
  // valid.
  if (ec != std::errc{} || end != name.data() + name.size() || n < 1 || n > count) return 0;
  return n;
}

void HelicopterController::KillEngine() {
  EnableControls = false;
  EngineForce(0.0F);
  if (HeliRotorController* rotor = MainRotorController.get()) rotor->MainBladesShow();
}

// Replaces the helicopter with a wreck at the same pose. The pose is read and the wreck created
// before the helicopter is switched off, and switching it off runs on_disable, which clears the
// overlap counts.
void HelicopterController::Explosion() {
  HelicopterEvents* game = events();
  if (game != nullptr) game->ShowRespawnAfterCrash();
  KillEngine();
  const engine::Vec3 at = transform().position();
  engine::GameObject& wreck = world().instantiate(RagDoll, at, transform().rotation());
  createdRagdoll = &wreck;
  // The body to throw is expected on the wreck's first child; without one the wreck still appears
  // but gets no throw or spin.
  const engine::GameObject* body_object = engine::child_of(&wreck, 0);
  if (auto* body = body_object != nullptr ? body_object->get_component<engine::RigidBody>() : nullptr) {
    body->add_explosion_force(kWreckBlast, at, kWreckBlastRadius, kWreckBlastLift);
    // Both bounds are inclusive, so each sideways speed is a whole number from -5 to 4, beside a
    // fixed rise of 5.
    std::uniform_int_distribution<int> sideways(-5, 4);
    std::mt19937& random = world().random();
    const auto a = static_cast<float>(sideways(random));
    const auto b = static_cast<float>(sideways(random));
    body->set_velocity({a, kWreckRise, b});
    body->set_angular_velocity(random_in_unit_sphere() * kWreckSpin);
    body->wake_up();
  }
  // Clears the crash speed so that the helicopter does not carry it along when it comes back.
  if (engine::RigidBody* own = HelicopterModel.get()) own->set_velocity(engine::Vec3{0.0F});
  set_shown(Rope, false);
  game_object().set_active(false);
  // The timer fires on the inactive helicopter.
  if (game != nullptr && game->mission_running()) {
    game->Mission_Failed_sound();
    invoke("MissionFailed", kEventDelay, [this] { MissionFailed(); });
  }
  once = true;
}

// Draws points in the cube from -1 to 1 until one lies in the sphere, which keeps the spread even
// in all directions. (0.9, 0.9, 0.1) has squared length 1.63 and is drawn again; about 52 % of
// draws pass, so two are enough on average.
engine::Vec3 HelicopterController::random_in_unit_sphere() {
  std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
  for (;;) {
    std::mt19937& random = world().random();
    const engine::Vec3 p{unit(random), unit(random), unit(random)};
    if (glm::dot(p, p) <= 1.0F) return p;
  }
}

void HelicopterController::ActiveM_assign() {
  const int n = mission_of(missionNo);
  HelicopterEvents* game = events();
  // Mission names count from 1 and panels from 0, so mission "3" opens panel 2. The checks are
  // repeated because this runs after a delay.
  if (game != nullptr && n > 0) game->Mission_Assign_panel(n - 1);
}

void HelicopterController::MissionComplete() {
  if (HelicopterEvents* game = events()) game->Mission_Completed_Fn();
}

void HelicopterController::MissionFailed() {
  if (HelicopterEvents* game = events()) game->Mission_Failed_Fn();
}

// Neither this nor StopWater plays or stops the particle system; they switch its emission rate
// between 1000 and 0, and do nothing without a spray.
void HelicopterController::StartWater() {
  if (engine::ParticleSystem* spray = ps.get()) spray->settings().emission_rate = kSprayRate;
}

void HelicopterController::StopWater() {
  if (engine::ParticleSystem* spray = ps.get()) spray->settings().emission_rate = 0.0F;
}
