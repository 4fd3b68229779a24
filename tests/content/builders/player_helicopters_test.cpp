#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/readers/city_data.h"
#include "content/scenes/city_scene.h"
#include "content/builders/helicopter_builder.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "flight/camera_views.h"
#include "flight/player_settings.h"
#include "support/flight.h"
#include "support/paths.h"
#include "support/player_helicopters.h"

namespace {

using engine::GameObject;
using engine::Vec3;

using support::for_each_helicopter;

// Released after two seconds of climbing, each helicopter holds the height where it stopped
// within ±0.5 m for 30 s with no input (without the hold they drift about 2 m).
TEST(PlayerHelicopters, HoverHoldKeepsEachOneWithinABandAfterAClimb) {
  for_each_helicopter([](support::Flight& flight, GameObject& heli) {
    ASSERT_TRUE(PlayerSettings::of(flight.world).set(Setting::hover_hold, 1));
    flight.controls.speedUpkey = true;
    flight.world.run_seconds(2.0F);
    flight.controls.speedUpkey = false;
    flight.world.run_seconds(4.0F);
    const float held = heli.transform().position().y;
    EXPECT_GT(held, 42.0F) << "it climbed";
    float low = held;
    float high = held;
    for (int i = 0; i < 1500; ++i) {
      flight.frame();
      low = std::min(low, heli.transform().position().y);
      high = std::max(high, heli.transform().position().y);
    }
    EXPECT_GT(low, held - 0.5F);
    EXPECT_LT(high, held + 0.5F);
  });
}

// The nose view sits ahead of everything the airframe draws (the rotors sweep above it), at a
// height within the fuselage's.
TEST(PlayerHelicopters, TheCockpitViewSeesPastEachAirframe) {
  for_each_helicopter([](support::Flight&, GameObject& heli) {
    heli.transform().set_position(Vec3{0.0F});
    const Vec3 eye = CameraViews::cockpit_point(heli, CameraViews{}.CockpitAhead);
    float front = -1e9F;
    float low = 1e9F;
    float high = -1e9F;
    for (const auto* renderer : heli.get_components_in_children<engine::MeshRenderer>()) {
      const std::string& hub = renderer->transform().parent()->game_object().name();
      const bool rotor = hub == "MainRotor" || hub == "TailRotor" || hub == "MainBlades";
      if (rotor) continue;
      front = std::max(front, renderer->bounds().max().z);
      low = std::min(low, renderer->bounds().min().y);
      high = std::max(high, renderer->bounds().max().y);
    }
    EXPECT_GT(eye.z, front + 0.1F);
    EXPECT_GT(eye.y, low);
    EXPECT_LT(eye.y, high);
    EXPECT_NEAR(eye.x, 0.0F, 1e-4F);
  });
}

}  // namespace
