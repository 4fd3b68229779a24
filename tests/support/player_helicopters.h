#pragma once
// Each of the garage's helicopters as the city builds it from assets/, alone in a world with the
// player's controls (support/flight.h), in the air and started.

#include <gtest/gtest.h>

#include "content/scenes/city_scene.h"
#include "content/builders/helicopter_builder.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "flight/helicopter_controller.h"
#include "support/flight.h"
#include "support/paths.h"

namespace support {

/// Calls `fly(flight, helicopter)` once per helicopter design, each in a world of its own, the
/// helicopter created at `at` with its first frame run and off the ground.
template <class Fly>
void for_each_helicopter(Fly fly, engine::Vec3 at = engine::Vec3{0, 40, 0}) {
  const auto content = content::load_city_content(assets_dir());
  ASSERT_TRUE(content.ok()) << content.error();
  content::HelicopterKit kit;
  kit.engine_sound = engine::make_clip("engine_loop", 1.0F);
  for (const auto& design : content.value().helicopters.helicopters) {
    SCOPED_TRACE(design.name);
    Flight flight;
    engine::GameObject& heli = flight.world.instantiate(content::make_flyable_helicopter(design, kit), at);
    flight.frame();
    heli.get_component<HelicopterController>()->IsOnGround = false;
    fly(flight, heli);
  }
}

}  // namespace support
