#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"
#include "support/compare.h"
#include "support/flight.h"

namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;
using support::Flying;
constexpr float kDt = 0.02F;

void set(Flying& f, Setting setting, int value) { ASSERT_TRUE(PlayerSettings::of(f.flight.world).set(setting, value)); }

// Under gravity, with a city helicopter's mass and drag, the engine running at its hold.
void make_heavy(Flying& f) {
  f.body.set_mass(100.0F);
  f.body.set_drag(0.5F);
  f.body.set_use_gravity(true);
  f.heli.EngineForce(1800.0F);
}

void climb(Flying& f, float seconds) {
  f.flight.controls.speedUpkey = true;
  f.flight.world.run_seconds(seconds);
  f.flight.controls.speedUpkey = false;
}

// One step's change of the stick inputs, read from a centred stick.
TEST(HelicopterAssists, SensitivityScalesTheStickAndInvertSwapsForwardAndBack) {
  struct Case {
    std::string name;
    int sensitivity;
    bool invert;
    std::vector<Key> keys;
    Vec2 stick;  // joystick deflection
    Vec2 want;   // in steps of dt
  };
  const std::vector<Case> cases = {
      {"default forward", 100, false, {Key::w}, {0, 0}, {0, 1}},
      {"double", 200, false, {Key::w}, {0, 0}, {0, 2}},
      {"a quarter, sideways", 25, false, {Key::d}, {0, 0}, {0.25F, 0}},
      {"inverted W tilts back", 100, true, {Key::w}, {0, 0}, {0, -1}},
      {"inverted S tilts forward", 100, true, {Key::s}, {0, 0}, {0, 1}},
      {"inverted, the later of two still wins", 100, true, {Key::w, Key::s}, {0, 0}, {0, 1}},
      {"inverted stick pushed forward", 100, true, {}, {0, 0.5F}, {0, -1}},
      {"inverted stick pulled back", 150, true, {}, {0, -0.5F}, {0, 1.5F}},
      {"invert leaves sideways alone", 100, true, {Key::a}, {0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    set(f, Setting::sensitivity, c.sensitivity);
    set(f, Setting::invert_pitch, c.invert ? 1 : 0);
    for (const Key k : c.keys) f.flight.hold(k, true);
    if (c.stick != Vec2{0.0F}) f.flight.point_stick(c.stick);
    const Vec3 dv = f.step();
    EXPECT_NEAR(f.heli.hMove.x, c.want.x * kDt, 1e-6F);
    EXPECT_NEAR(f.heli.hMove.y, c.want.y * kDt, 1e-6F);
    // Inverted, the pull is a forward action, not the backward push.
    EXPECT_GE(dv.z, 0.0F);
  }
}

TEST(HelicopterAssists, SensitivityScalesTheYaw) {
  struct Case {
    int sensitivity;
    float scale;
  };
  // The yaw rate of one step: from a turn action (controls off, nothing else acts), and the yaw
  // command of a full sideways stick.
  auto turn_rate = [](int sensitivity) {
    Flying f(false);
    PlayerSettings::of(f.flight.world).set(Setting::sensitivity, sensitivity);
    f.flight.hold(Key::e, true);
    f.step();
    return f.body.angular_velocity().y;
  };
  auto yaw_command = [](int sensitivity) {
    Flying f;
    PlayerSettings::of(f.flight.world).set(Setting::sensitivity, sensitivity);
    f.heli.hMove = Vec2{1.0F, 0.0F};
    f.flight.hold(Key::d, true);
    f.step();
    return f.heli.hTurn;
  };
  const float turn = turn_rate(100);
  const float command = yaw_command(100);
  ASSERT_GT(turn, 0.0F);
  ASSERT_GT(command, 0.0F);
  for (const Case& c : {Case{25, 0.25F}, Case{200, 2.0F}}) {
    SCOPED_TRACE(c.sensitivity);
    EXPECT_NEAR(turn_rate(c.sensitivity) / turn, c.scale, 1e-4F);
    EXPECT_NEAR(yaw_command(c.sensitivity) / command, c.scale, 1e-4F);
  }
}

// Every step's pose and velocity over a flight of climbs, stick work and hovering.
std::vector<Vec3> trajectory(Flying& f) {
  std::vector<Vec3> poses;
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      f.step();
      poses.push_back(f.object.transform().position());
      poses.push_back(f.object.transform().euler_angles());
      poses.push_back(f.body.velocity());
    }
  };
  climb(f, 1.0F);
  f.flight.hold(Key::w, true);
  f.flight.hold(Key::d, true);
  run(1.5F);
  f.flight.hold(Key::w, false);
  f.flight.hold(Key::d, false);
  run(4.0F);
  return poses;
}

TEST(HelicopterAssists, SwitchedOffTheFlightIsExactlyTheDefault) {
  const std::vector<Setting> switches = {Setting::hover_hold, Setting::auto_level, Setting::invert_pitch,
                                         Setting::handling};
  Flying plain;
  make_heavy(plain);
  const std::vector<Vec3> want = trajectory(plain);

  Flying assisted;
  make_heavy(assisted);
  for (const Setting s : switches) set(assisted, s, 1);
  set(assisted, Setting::sensitivity, 150);
  EXPECT_NE(trajectory(assisted), want) << "the settings change the flight";

  // Switched on and off again, each through its own change.
  Flying toggled;
  make_heavy(toggled);
  for (const Setting s : switches) set(toggled, s, 1);
  set(toggled, Setting::sensitivity, 150);
  for (const Setting s : switches) set(toggled, s, 0);
  set(toggled, Setting::sensitivity, 100);
  EXPECT_EQ(trajectory(toggled), want);
}

// Released after a climb, the helicopter holds the height where it stopped: within ±0.5 m for
// 30 s with no input. Without the hold it sinks away; above the ceiling the hold aims at the ceiling.
TEST(HelicopterAssists, HoverHoldKeepsTheHeightReachedAfterAClimb) {
  struct Case {
    std::string name;
    bool hold;
    float start;
    float held;  // where it settles; 0: where it stopped
  };
  const std::vector<Case> cases = {
      {"on", true, 40.0F, 0.0F},
      {"on, released above the ceiling", true, 98.0F, 100.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f(true, Vec3{0, c.start, 0});
    make_heavy(f);
    set(f, Setting::hover_hold, 1);
    climb(f, 1.0F);
    EXPECT_GT(f.body.velocity().y, 2.0F) << "released while still climbing";
    f.flight.world.run_seconds(3.0F);
    const float stopped = f.object.transform().position().y;
    const float centre = c.held > 0.0F ? c.held : stopped;
    float low = stopped;
    float high = stopped;
    for (int i = 0; i < 1500; ++i) {
      f.step();
      low = std::min(low, f.object.transform().position().y);
      high = std::max(high, f.object.transform().position().y);
    }
    EXPECT_NEAR(low, centre, 0.5F);
    EXPECT_NEAR(high, centre, 0.5F);
  }

  Flying plain(true, Vec3{0, 40, 0});
  make_heavy(plain);
  climb(plain, 1.0F);
  plain.flight.world.run_seconds(3.0F);
  const float stopped = plain.object.transform().position().y;
  plain.flight.world.run_seconds(30.0F);
  EXPECT_LT(plain.object.transform().position().y, stopped - 1.0F) << "the plain hover sinks";
}

TEST(HelicopterAssists, HoverHoldLetsGoWhileClimbingOrDescending) {
  Flying f;
  make_heavy(f);
  set(f, Setting::hover_hold, 1);
  f.flight.world.run_seconds(2.0F);
  const float held = f.object.transform().position().y;
  f.flight.controls.speedDownkey = true;
  f.flight.world.run_seconds(2.0F);
  f.flight.controls.speedDownkey = false;
  EXPECT_LT(f.object.transform().position().y, held - 3.0F);
}

// Tilted forward and sideways, then released: auto-level brings pitch and roll back within a
// second and a half, where the plain model still leans.
TEST(HelicopterAssists, AutoLevelLevelsTheReleasedStick) {
  struct Case {
    bool level;
    float most_pitch;  // degrees after release
    float least_pitch;
  };
  for (const Case& c : {Case{true, 0.2F, 0.0F}, Case{false, 90.0F, 3.0F}}) {
    SCOPED_TRACE(c.level);
    Flying f;
    set(f, Setting::auto_level, c.level ? 1 : 0);
    f.flight.hold(Key::w, true);
    f.flight.hold(Key::a, true);
    f.flight.world.run_seconds(2.0F);
    EXPECT_GT(f.heli.hTilt.y, 10.0F);
    f.flight.hold(Key::w, false);
    f.flight.hold(Key::a, false);
    f.flight.world.run_seconds(1.5F);
    // The attitude is set from the tilt each step; the physics adds one step of the yaw spin.
    EXPECT_LE(std::fabs(f.heli.hTilt.y), c.most_pitch);
    EXPECT_GE(std::fabs(f.heli.hTilt.y), c.least_pitch);
    if (c.level) {
      EXPECT_LE(std::fabs(f.heli.hTilt.x), 0.2F);
      EXPECT_GT(glm::dot(f.object.transform().up(), Vec3{0, 1, 0}), std::cos(glm::radians(1.5F)));
      EXPECT_FLOAT_EQ(f.heli.hMove.y, 0.0F) << "settled on the centre, not beside it";
    }
  }
}

}  // namespace
