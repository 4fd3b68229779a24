/*
 * Flies the helicopter from script orders by choosing which keys to hold, call after call, until
 * the order reports that it is finished. run() parses the line, one method per order reads
 * positions and speeds and picks keys of the default layout, and as_bound() translates them to the
 * player's bindings before they join the caller's set. Several orders share hold_altitude() and
 * steer(), and done() logs how an order ended. The seconds passed in count from the order's start,
 * and the call with exactly zero must come first because it stores starting values.
 */
#include "testbed/test_pilot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "flight/helicopter_controller.h"
#include "flight/missile_shoot.h"
#include "flight/player_settings.h"
#include "gameplay/canvas_handler.h"

namespace testbed {
namespace {

using engine::Key;
using engine::Vec3;

constexpr double kFlyToTimeout = 120.0;
constexpr double kFaceTimeout = 20.0;
// The height band the pilot holds, and how far ahead (seconds) it judges its climb or fall.
constexpr float kBelowBand = 1.5F;
constexpr float kAboveBand = 3.0F;
constexpr float kClimbLookAhead = 0.9F;
// It flies forward only once roughly on course and out of the rooftops' way.
constexpr float kForwardWithin = 25.0F;
// Degrees off course: up to 3 no turn key is held, beyond that Q or E, and beyond 12 also A or D.
// Facing counts as done under 5, so it can end while a turn key is still held.
constexpr float kTurnDeadBand = 3.0F;
constexpr float kHardTurn = 12.0F;
constexpr float kFaced = 5.0F;
constexpr float kClearHeightMargin = 15.0F;
// Never lower on the way than this, and down to the asked height this close to the target.
constexpr float kTransitFloor = 20.0F;
constexpr float kDescentDistance = 40.0F;
// A follower keeps this far behind what it follows.
constexpr float kFollowGap = 35.0F;
constexpr float kFollowFloor = 30.0F;
// An object without a collider counts as reached this close.
constexpr float kReachedWithout = 6.0F;
// Hovering over something: this high above it, approached no faster than this (m/s, slowing
// down on the way in), turning towards it only until this close.
constexpr float kHoverOverHeight = 14.0F;
constexpr float kHoverOverTransit = 75.0F;
constexpr float kApproachSpeed = 8.0F;
constexpr float kApproachSlowing = 0.35F;
constexpr float kSpeedBand = 0.6F;
constexpr float kSteerUntil = 3.0F;
// Aiming: the missile spot within this of the target's middle, climbing or sinking no faster.
constexpr float kAimedHeight = 0.3F;
constexpr float kAimedClimb = 0.5F;
constexpr float kAimedTurn = 0.8F;
// Sine of the steepest nose up or down a missile is fired with.
constexpr float kAimedPitch = 0.012F;

// A key's enum value is its position in the key set.
std::size_t bit(Key key) { return static_cast<std::size_t>(key); }
void hold(std::bitset<engine::kKeyCount>& keys, Key key) { keys.set(bit(key)); }

/// Whether `point` lies inside the object's box collider (or near it, without one).
bool inside(const engine::GameObject& target, const Vec3& point) {
  const auto* box = target.get_component<engine::BoxCollider>();
  const engine::Transform& t = target.transform();
  if (box == nullptr) return glm::distance(point, t.position()) <= kReachedWithout;
  // Local space takes out the object's rotation and scale, so a turned box needs no extra work. A
  // box 10 long reaches 5 to either side of its centre, and a point exactly on a face counts as
  // inside.
  const Vec3 local = t.inverse_transform_point(point) - box->center();
  const Vec3 half = box->size() * 0.5F;
  return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2{a.x - b.x, a.z - b.z}); }

// The pilot thinks in the default keys; the player's bindings say which keys those are now.
std::bitset<engine::kKeyCount> as_bound(const std::bitset<engine::kKeyCount>& defaults, const PlayerSettings& settings) {
  std::bitset<engine::kKeyCount> bound = defaults;
  // All default keys are cleared before any bound key is set. In a single pass, two actions that
  // swapped W and S would undo each other: the first sets S, the second clears it again. Keys that
  // are no action's default pass through unchanged.
  for (std::size_t i = 0; i < kBoundActionCount; ++i) bound.reset(bit(binding_info(static_cast<BoundAction>(i)).default_key));
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    const auto action = static_cast<BoundAction>(i);
    if (defaults.test(bit(binding_info(action).default_key))) bound.set(bit(settings.key(action)));
  }
  return bound;
}

}  // namespace

// Registers this object under the name of every pilot command, so those script lines arrive in
// run().
void TestPilot::fly_commands_of(engine::ScriptInputBackend& script) {
  for (const engine::ScriptCommand& c : pilot_commands()) script.set_runner(c.name, this);
}

bool TestPilot::run(std::string_view line, double seconds, Keys& keys) {
  // The parser has checked the line against the same rules.
  const engine::Result<PilotOrder> command = read_pilot_order(line);
  // A line that cannot be read ends at once without pressing anything, instead of being run again
  // forever.
  if (!command) return true;
  Keys wanted;
  const bool finished = fly_command(command.value(), seconds, wanted);
  // Keys are added to the caller's set, never removed from it, and this also happens on the call
  // that finishes the order.
  keys |= as_bound(wanted, PlayerSettings::of(world_));
  return finished;
}

bool TestPilot::fly_command(const PilotOrder& command, double seconds, Keys& keys) {
  switch (command.command) {
    case PilotCommand::fly_to: return fly_to(command, seconds, keys);
    case PilotCommand::follow: return follow(command, seconds, keys);
    case PilotCommand::hover_over: return hover_over(command, seconds, keys);
    case PilotCommand::face: return face(command, seconds, keys);
    case PilotCommand::aim: return aim(command, seconds, keys);
    case PilotCommand::wait_until: return wait_until(command, seconds);
    case PilotCommand::hover: {
      const engine::GameObject* heli = player();
      if (heli == nullptr) return done(command, "no helicopter to fly", seconds);
      // The height at the order's first call is the one held. face() uses the same field, so each
      // order has to store it afresh.
      if (seconds == 0.0) hover_height_ = heli->transform().position().y;
      if (seconds >= command.value) return done(command, "held", seconds);
      hold_altitude(*heli, hover_height_, keys);
      return false;
    }
  }
  return true;
}

bool TestPilot::fly_to(const PilotOrder& command, double seconds, Keys& keys) {
  const engine::GameObject* heli = player();
  const engine::GameObject* target = object(command.target);
  if (heli == nullptr) return done(command, "no helicopter to fly", seconds);
  if (target == nullptr) return done(command, "no object by that name", seconds);
  if (!target->active_in_hierarchy()) return done(command, "arrived (it is gone)", seconds);
  const Vec3 at = heli->transform().position();
  // Tested before the controls, so reaching a target that switches them off still counts as an
  // arrival.
  if (inside(*target, at)) return done(command, "arrived", seconds);
  // Water, a crash, a start or end point: nothing more to fly.
  if (!controls_on()) return done(command, "stopped with the controls off", seconds);
  if (seconds >= kFlyToTimeout) return done(command, "timed out", seconds);
  // Low targets are flown to high and reached from above.
  const bool near = flat_distance(at, target->transform().position()) < kDescentDistance;
  // With an asked height of 5, the helicopter flies at 20 until it is less than 40 from the target
  // on the flat, then sinks to 5.
  const float altitude = near ? command.value : std::max(command.value, kTransitFloor);
  hold_altitude(*heli, altitude, keys);
  const float error = steer(*heli, target->transform().position(), keys);
  // On the way at 20, W waits until the helicopter is above 5 and within 25 degrees of its course;
  // until then it only climbs and turns.
  if (std::fabs(error) < kForwardWithin && at.y > altitude - kClearHeightMargin) hold(keys, Key::w);
  return false;
}

bool TestPilot::follow(const PilotOrder& command, double seconds, Keys& keys) {
  const engine::GameObject* heli = player();
  const engine::GameObject* target = object(command.target);
  if (heli == nullptr) return done(command, "no helicopter to fly", seconds);
  if (target == nullptr) return done(command, "no object by that name", seconds);
  if (seconds >= command.value) return done(command, "followed", seconds);
  const Vec3 leader = target->transform().position();
  const Vec3 at = heli->transform().position();
  // Matches the leader's height but stays at 30 or more, even when the leader is on the ground.
  hold_altitude(*heli, std::max(leader.y, kFollowFloor), keys);
  const float error = steer(*heli, leader, keys);
  // Within the gap W is let go, but turning and height keeping go on until the time is up.
  if (std::fabs(error) < kForwardWithin && flat_distance(at, leader) > kFollowGap) hold(keys, Key::w);
  return false;
}

// Flies in slowly and brakes with S, so that what falls from the helicopter lands on the target.
bool TestPilot::hover_over(const PilotOrder& command, double seconds, Keys& keys) {
  const engine::GameObject* heli = player();
  const engine::GameObject* target = object(command.target);
  if (heli == nullptr) return done(command, "no helicopter to fly", seconds);
  if (target == nullptr) return done(command, "no object by that name (or it is gone)", seconds);
  if (!target->active_in_hierarchy()) return done(command, "it is gone", seconds);
  if (!controls_on()) return done(command, "stopped with the controls off", seconds);
  if (seconds >= command.value) return done(command, "held", seconds);
  const Vec3 at = heli->transform().position();
  const Vec3 over = target->transform().position() + Vec3{0.0F, kHoverOverHeight, 0.0F};
  const float distance = flat_distance(at, over);
  // Far out it keeps to 75 or higher; within 40 on the flat it comes down to 14 above the target.
  hold_altitude(*heli, distance < kDescentDistance ? over.y : std::max(over.y, kHoverOverTransit), keys);
  // Almost overhead, a tiny sideways drift swings the bearing wildly, so the heading is left alone
  // and counts as on course.
  const float error = distance > kSteerUntil ? steer(*heli, over, keys) : 0.0F;
  const auto* body = heli->get_component<engine::RigidBody>();
  const Vec3 v = body != nullptr ? body->velocity() : Vec3{0.0F};
  const Vec3 forward = heli->transform().forward();
  // Speed along the nose on the flat: negative when drifting backwards, and blind to sideways
  // drift.
  const float speed = v.x * forward.x + v.z * forward.z;
  // The wanted speed falls with distance: 10 m out it is 3.5 m/s, and the limit of 8 m/s applies
  // from about 23 m. While badly off course it is zero, so the helicopter brakes and turns first.
  // Within 0.6 m/s of the wanted speed neither W nor S is held, which keeps them from alternating.
  const float wanted = std::fabs(error) < kForwardWithin ? std::min(distance * kApproachSlowing, kApproachSpeed) : 0.0F;
  if (speed < wanted - kSpeedBand) {
    hold(keys, Key::w);
  } else if (speed > wanted + kSpeedBand) {
    hold(keys, Key::s);
  }
  return false;
}

bool TestPilot::face(const PilotOrder& command, double seconds, Keys& keys) {
  const engine::GameObject* heli = player();
  const engine::GameObject* target = object(command.target);
  if (heli == nullptr) return done(command, "no helicopter to fly", seconds);
  if (target == nullptr) return done(command, "no object by that name", seconds);
  if (seconds >= kFaceTimeout) return done(command, "timed out", seconds);
  hover_height_ = seconds == 0.0 ? heli->transform().position().y : hover_height_;
  hold_altitude(*heli, hover_height_, keys);
  // steer() both presses the turn keys and returns the angle that is left, so it has to run before
  // the test.
  if (std::fabs(steer(*heli, target->transform().position(), keys)) < kFaced) return done(command, "faced", seconds);
  return false;
}

// The missile leaves the missile spot along the helicopter's axis: level with the target's
// middle and facing it, a missile flies into it.
bool TestPilot::aim(const PilotOrder& command, double seconds, Keys& keys) {
  const engine::GameObject* heli = player();
  const engine::GameObject* target = object(command.target);
  const canvas_handler* game = canvas_handler::instance(world_);
  const HelicopterController* flight = game != nullptr ? game->helicopterController.get() : nullptr;
  const engine::GameObject* spot = flight != nullptr ? flight->MissileSpot.get() : nullptr;
  if (heli == nullptr || spot == nullptr) return done(command, "no helicopter to fly", seconds);
  if (target == nullptr) return done(command, "no object by that name", seconds);
  if (seconds >= kFaceTimeout) return done(command, "timed out", seconds);
  const auto* box = target->get_component<engine::BoxCollider>();
  const Vec3 now = box != nullptr ? target->transform().transform_point(box->center()) : target->transform().position();
  // Leads a moving target by the missile's wait and flight.
  const double step = seconds - aim_seen_at_;
  const Vec3 velocity = seconds > 0.0 && step > 0.0 ? (now - aim_last_) / static_cast<float>(step) : Vec3{0.0F};
  aim_last_ = now;
  aim_seen_at_ = seconds;
  // Seconds until a missile fired now would arrive. The distance is to where the target is now, so
  // the lead is an estimate.
  const float lead = MissileShoot::kLaunchDelay + glm::distance(now, spot->transform().position()) / MissileShoot::kSpeed;
  const Vec3 middle = now + velocity * lead;
  const auto* body = heli->get_component<engine::RigidBody>();
  const float climb = body != nullptr ? body->velocity().y : 0.0F;
  // Height error expected 0.9 s ahead, positive when too high. A spot 0.5 below the middle and
  // climbing at 0.4 m/s gives -0.14, so UP is already released and the climb can die away.
  const float off = spot->transform().position().y + climb * kClimbLookAhead - middle.y;
  if (off < -kAimedHeight) hold(keys, Key::up);
  if (off > kAimedHeight) hold(keys, Key::down);
  const bool level = std::fabs(off) < kAimedHeight && std::fabs(climb) < kAimedClimb;
  // The spot sits beside the axis: aim the axis that much beside the target.
  const Vec3 beside = middle + heli->transform().position() - spot->transform().position();
  // The helicopter's position cancels out, leaving the vector from the missile spot to the aim
  // point, which is then compared with the helicopter's heading.
  const Vec3 to = beside - heli->transform().position();
  const Vec3 forward = heli->transform().forward();
  const float error = glm::degrees(std::atan2(to.x * forward.z - to.z * forward.x, to.x * forward.x + to.z * forward.z));
  if (error > kAimedTurn) hold(keys, Key::e);
  if (error < -kAimedTurn) hold(keys, Key::q);
  // The forward vector has length one, so its y is the sine of the pitch; the limit is about 0.7
  // degrees. Turn, height and pitch must all fit in the same call, as each can disturb the others.
  const bool flat = std::fabs(spot->transform().forward().y) < kAimedPitch;
  if (std::fabs(error) < kAimedTurn && level && flat) return done(command, "aimed", seconds);
  return false;
}

// Waits for the object to become active or inactive, as the order asks. An object that is not in
// the world ends the wait at once, so waiting for one to disappear works only if it is
// deactivated, not destroyed. The state is tested before the time limit, so a limit of zero still
// gets one look.
bool TestPilot::wait_until(const PilotOrder& command, double seconds) const {
  const engine::GameObject* target = object(command.target);
  if (target == nullptr) return done(command, "no object by that name", seconds);
  if (target->active_in_hierarchy() == command.shown) return done(command, "saw it", seconds);
  if (seconds >= command.value) return done(command, "timed out", seconds);
  return false;
}

// Presses UP or DOWN by the height expected 0.9 s ahead, so that it lets go before overshooting.
// For an altitude of 20 the quiet band is 18.5 to 23: at 18 and climbing 2 m/s the expected height
// is 19.8 and no key is held, while at 21 and climbing 3 m/s it is 23.7 and DOWN is held. Without
// a rigid body the climb counts as zero.
void TestPilot::hold_altitude(const engine::GameObject& heli, float altitude, Keys& keys) const {
  const auto* body = heli.get_component<engine::RigidBody>();
  const float climb = body != nullptr ? body->velocity().y : 0.0F;
  const float ahead = heli.transform().position().y + climb * kClimbLookAhead;
  if (ahead < altitude - kBelowBand) {
    hold(keys, Key::up);
  } else if (ahead > altitude + kAboveBand) {
    hold(keys, Key::down);
  }
}

// Turns towards the target on the flat and returns the angle left in degrees, positive to the
// right. Facing +z with the target 10 ahead and 10 to the side on +x, right and ahead are both 10,
// the angle is 45, and E and D are held. Using atan2 keeps the sign right for targets behind, up
// to 180 degrees.
float TestPilot::steer(const engine::GameObject& heli, const Vec3& target, Keys& keys) const {
  const engine::Transform& t = heli.transform();
  const Vec3 to = target - t.position();
  const Vec3 forward = t.forward();
  const float ahead = to.x * forward.x + to.z * forward.z;
  const float right = to.x * forward.z - to.z * forward.x;
  const float error = glm::degrees(std::atan2(right, ahead));
  if (error > kTurnDeadBand) {
    hold(keys, Key::e);
    if (error > kHardTurn) hold(keys, Key::d);
  } else if (error < -kTurnDeadBand) {
    hold(keys, Key::q);
    if (error < -kHardTurn) hold(keys, Key::a);
  }
  return error;
}

// Logs the outcome and returns true on every path, so callers can end an order by returning its
// result.
bool TestPilot::done(const PilotOrder& command, const char* how, double seconds) const {
  char took[32];
  std::snprintf(took, sizeof took, "%.1f", seconds);
  std::string line = "Pilot: " + std::string(name_of(command.command));
  // The target's name comes from the script, so it is escaped before it goes into the log line.
  if (!command.target.empty()) line += " " + engine::escaped_for_log(command.target);
  world_.log().info(line + ": " + how + " after " + took + " s");
  return true;
}

// False when there is no game or controller, so a caller stops in the same way as when the
// controls are switched off.
bool TestPilot::controls_on() const {
  const canvas_handler* game = canvas_handler::instance(world_);
  const HelicopterController* heli = game != nullptr ? game->helicopterController.get() : nullptr;
  return heli != nullptr && heli->EnableControls && heli->is_active_and_enabled();
}

engine::GameObject* TestPilot::player() const {
  const canvas_handler* game = canvas_handler::instance(world_);
  return game != nullptr ? game->Player.get() : nullptr;
}

// Looks through the world on each call, so no pointer is kept between calls to an object that may
// be destroyed. Inactive objects are found too, which callers rely on when they test for activity;
// those already marked for destruction are not. With duplicate names the first in the world's
// order wins.
engine::GameObject* TestPilot::object(const std::string& name) const {
  for (const auto& o : world_.objects()) {
    if (o && !o->destroy_requested() && o->name() == name) return o.get();
  }
  return nullptr;
}

}  // namespace testbed
