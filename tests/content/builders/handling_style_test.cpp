#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "flight/player_settings.h"
#include "support/flight.h"
#include "support/player_helicopters.h"

// The handling styles flown with the player's keys by each of the garage's helicopters, counted in
// game time: ASSISTED turns, brakes and holds its height as a newcomer expects, CLASSIC flies as
// it always did.

namespace {

using engine::GameObject;
using engine::Key;
using engine::Vec3;
using support::Flight;
using support::for_each_helicopter;

constexpr float kDt = 0.02F;

// A helicopter of the garage in a steady hover: climbed for two seconds, then left alone until
// the climb has died away.
struct Pilot {
  Flight& flight;
  GameObject& heli;
  engine::RigidBody& body = *heli.get_component<engine::RigidBody>();

  Pilot(Flight& f, GameObject& h, HandlingStyle style) : flight(f), heli(h) {
    EXPECT_TRUE(PlayerSettings::of(flight.world).set(Setting::handling, static_cast<int>(style)));
    flight.hold(Key::up, true);
    flight.world.run_seconds(2.0F);
    flight.hold(Key::up, false);
    flight.world.run_seconds(5.0F);
  }

  [[nodiscard]] float height() const { return heli.transform().position().y; }
  [[nodiscard]] float level_speed() const {
    const Vec3 v = body.velocity();
    return std::hypot(v.x, v.z);
  }
  [[nodiscard]] float yaw() const { return heli.transform().euler_angles().y; }

  /// Steps until `done` holds or `limit` seconds have passed; the seconds it took.
  template <class Done>
  float seconds_until(Done done, float limit) {
    float t = 0.0F;
    while (!done() && t < limit) {
      flight.frame();
      t += kDt;
    }
    return t;
  }

  /// Holds `key` for `seconds`; the lowest and highest height meanwhile.
  std::pair<float, float> hold(Key key, float seconds) {
    flight.hold(key, true);
    auto band = fly(seconds);
    flight.hold(key, false);
    return band;
  }
  std::pair<float, float> fly(float seconds) {
    float low = height();
    float high = low;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      flight.frame();
      low = std::min(low, height());
      high = std::max(high, height());
    }
    return {low, high};
  }

  /// Seconds of holding E for half a turn, counted from the yaw's changes step by step.
  float half_turn_seconds(float limit) {
    float turned = 0.0F;
    float last = yaw();
    flight.hold(Key::e, true);
    const float t = seconds_until(
        [&] {
          float change = yaw() - last;
          if (change > 180.0F) change -= 360.0F;
          if (change < -180.0F) change += 360.0F;
          turned += change;
          last = yaw();
          return turned >= 180.0F;
        },
        limit);
    flight.hold(Key::e, false);
    return t;
  }
};

TEST(HandlingStyle, AssistedTurnsHalfRoundInThreeSecondsClassicDoesNot) {
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot assisted(flight, heli, HandlingStyle::assisted);
    const float seconds = assisted.half_turn_seconds(12.0F);
    EXPECT_LE(seconds, 3.0F);
    // Released, the turn stops instead of spinning on.
    assisted.fly(1.0F);
    EXPECT_LT(std::fabs(assisted.body.angular_velocity().y), 0.05F);
  });
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot classic(flight, heli, HandlingStyle::classic);
    EXPECT_GT(classic.half_turn_seconds(12.0F), 3.0F);
  });
}

// From full forward speed, S brings an ASSISTED helicopter to a hover; in CLASSIC it only coasts.
TEST(HandlingStyle, AssistedBrakesToAHoverOnSClassicCoasts) {
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot assisted(flight, heli, HandlingStyle::assisted);
    assisted.hold(Key::w, 10.0F);
    ASSERT_GT(assisted.level_speed(), 10.0F) << "at full speed";
    flight.hold(Key::s, true);
    const float seconds = assisted.seconds_until([&] { return assisted.level_speed() < 1.0F; }, 10.0F);
    EXPECT_LE(seconds, 3.0F);
    // Held on, it stays in a hover rather than flying backwards.
    assisted.fly(2.0F);
    EXPECT_LT(assisted.level_speed(), 0.2F);
  });
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot classic(flight, heli, HandlingStyle::classic);
    classic.hold(Key::w, 10.0F);
    flight.hold(Key::s, true);
    classic.fly(3.0F);
    EXPECT_GT(classic.level_speed(), 1.0F);
  });
}

// With no key a hovering ASSISTED helicopter keeps its height; so it does with W held, where
// CLASSIC sinks.
TEST(HandlingStyle, AssistedHoldsItsHeightWithNoKeyAndWithWHeld) {
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot assisted(flight, heli, HandlingStyle::assisted);
    const float held = assisted.height();
    EXPECT_GT(held, 42.0F) << "it climbed";
    const auto [low, high] = assisted.fly(10.0F);
    EXPECT_GT(low, held - 1.0F);
    EXPECT_LT(high, held + 1.0F);
    const auto [w_low, w_high] = assisted.hold(Key::w, 5.0F);
    EXPECT_GT(w_low, held - 1.0F);
    EXPECT_LT(w_high, held + 1.0F);
  });
  for_each_helicopter([](Flight& flight, GameObject& heli) {
    Pilot classic(flight, heli, HandlingStyle::classic);
    const float start = classic.height();
    EXPECT_LT(classic.hold(Key::w, 5.0F).first, start - 1.0F) << "holding W sinks";
  });
}

// The climb stops soon after Up is released in ASSISTED; in CLASSIC it carries on.
TEST(HandlingStyle, AssistedStopsTheClimbWhenUpIsReleased) {
  auto rise_after_release = [](Flight& flight, GameObject& heli, HandlingStyle style) {
    Pilot pilot(flight, heli, style);
    pilot.hold(Key::up, 2.0F);
    const float released = pilot.height();
    return pilot.fly(10.0F).second - released;
  };
  for_each_helicopter([&](Flight& flight, GameObject& heli) {
    EXPECT_LT(rise_after_release(flight, heli, HandlingStyle::assisted), 6.0F);
  });
  for_each_helicopter([&](Flight& flight, GameObject& heli) {
    EXPECT_GT(rise_after_release(flight, heli, HandlingStyle::classic), 8.0F);
  });
}

// Full forward flight is at least as fast as a strafe in ASSISTED; in CLASSIC a strafe beats
// forward flight on a light helicopter.
TEST(HandlingStyle, AssistedFliesForwardAtLeastAsFastAsItStrafes) {
  auto speeds = [](Flight& flight, GameObject& heli, HandlingStyle style) {
    Pilot pilot(flight, heli, style);
    pilot.hold(Key::w, 10.0F);
    const float forward = pilot.level_speed();
    pilot.hold(Key::s, 4.0F);
    pilot.hold(Key::right, 10.0F);
    return std::pair{forward, pilot.level_speed()};
  };
  for_each_helicopter([&](Flight& flight, GameObject& heli) {
    const auto [forward, strafe] = speeds(flight, heli, HandlingStyle::assisted);
    EXPECT_GE(forward, strafe);
  });
  bool strafe_won = false;
  for_each_helicopter([&](Flight& flight, GameObject& heli) {
    const auto [forward, strafe] = speeds(flight, heli, HandlingStyle::classic);
    strafe_won = strafe_won || strafe > forward;
  });
  EXPECT_TRUE(strafe_won);
}

}  // namespace
