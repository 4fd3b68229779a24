/*
 * Publishes a component under its event interface, calls it through the pointer the world returns,
 * then destroys its object and expects the lookup to give null again.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "flight/helicopter_events.h"
#include "support/test_world.h"

namespace {

// A game that listens for two of the helicopter's events.
struct Listener final : engine::Component, HelicopterEvents {
  // Starts at -1, so the 2 expected later can only come from the call through the interface.
  int offered = -1;
  int hits = 0;
  [[nodiscard]] bool mission_running() const override { return true; }
  void Mission_Assign_panel(int index) override { offered = index; }
  void SmallHit_sound() override { ++hits; }
};

TEST(HelicopterEvents, TheListenerIsFoundThroughTheInterfaceAndGoesWithItsComponent) {
  support::TestWorld t;
  EXPECT_EQ(t.world.published<HelicopterEvents>(), nullptr) << "without a game nobody listens";
  engine::GameObject& game = t.world.create_object("game");
  auto& listener = game.add_component<Listener>();
  t.world.publish<HelicopterEvents>(listener);

  HelicopterEvents* events = t.world.published<HelicopterEvents>();
  // Asserted, not just expected: a null pointer has to end the test before the calls below
  // dereference it.
  ASSERT_EQ(events, &listener);
  EXPECT_TRUE(events->mission_running());
  events->Mission_Assign_panel(2);
  events->SmallHit_sound();
  events->HeliCrash_sound();  // not listened for: nothing happens
  EXPECT_EQ(listener.offered, 2);
  EXPECT_EQ(listener.hits, 1);

  t.world.destroy(game);
  // The lookup is checked only after a frame has followed the destroy call.
  t.frame();
  EXPECT_EQ(t.world.published<HelicopterEvents>(), nullptr) << "a destroyed listener is never called";
}

}  // namespace
