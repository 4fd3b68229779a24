/*
 * Tests a control panel that spawns its own helicopter, turns keys and a touch stick into lists of
 * actions, and puts the helicopter back in play after a wreck. Each test builds a Panel, whose
 * listener appends every published list to got, then steps frames and reads got or the spawned
 * helicopter. Tests that dereference Player step a frame first, since the spawn is checked only
 * after one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "flight/control_panel.h"
#include "flight/helicopter_controller.h"
#include "flight/pressed_key_code.h"
#include "support/flight.h"
#include "support/test_world.h"

namespace {

using engine::Key;
using engine::Vec2;
using enum PressedKeyCode;
using Actions = std::vector<PressedKeyCode>;

// The second collector: its own bindings, thresholds of 0.3, Back from the stick, its own helicopter.
struct Panel {
  support::TestWorld test;
  // Refers into test, so test has to stay declared above it: members are initialised in
  // declaration order.
  engine::World& world = test.world;
  ControlPanel* panel = nullptr;
  std::vector<Actions> got;

  Panel() {
    engine::World::BuildScope scope(world);
    engine::GameObject& o = world.create_object("ControlPanel");
    panel = &o.add_component<ControlPanel>();
    panel->SpeedUp = Key::up;
    engine::GameObject& spawn = world.create_object("spawn");
    spawn.transform().set_position(engine::Vec3{5, 10, 15});
    panel->playerpositiontocreate = spawn;
    panel->Helicopters = {support::helicopter("PanelHeli", false)};
    // The listener captures this fixture's address, so a Panel has to stay where it was built; a
    // copy's events would still land in the original's got.
    panel->KeyPressed.add([this](const Actions& a) { got.push_back(a); });
  }
};

TEST(ControlPanel, SpawnsItsHelicopterAndPublishesItself) {
  Panel p;
  p.test.frame();
  EXPECT_EQ(ControlPanel::Instance(p.world), p.panel);
  ASSERT_TRUE(p.panel->Player);
  EXPECT_EQ(p.panel->Player->name(), "PanelHeli");
  EXPECT_EQ(p.panel->Player->transform().position(), (engine::Vec3{5, 10, 15}));
  EXPECT_EQ(p.panel->keyCodes[0], Key::up);
  // Its helicopter reads no collector: the panel is not the player's controls.
  EXPECT_FALSE(p.panel->Player->get_component<HelicopterController>()->ControlPanel);
}

TEST(ControlPanel, StickThresholdsOfItsOwnAndBackFromThePull) {
  Panel p;
  platform::TouchJoystick& stick = support::joystick(p.world);
  p.panel->STC = stick;
  struct Case {
    Vec2 at;
    Actions want;
  };
  // The threshold is strict: 0.3 gives nothing, 0.31 gives RightPressed. Whole vectors are
  // compared, so the diagonal case also fixes the order, right before forward.
  const std::vector<Case> cases = {
      {Vec2{0.3F, 0.0F}, {}},
      {Vec2{0.31F, 0.0F}, {RightPressed}},
      {Vec2{-0.31F, 0.0F}, {LeftPressed}},
      {Vec2{0.0F, -0.1F}, {}},
      {Vec2{0.0F, -0.5F}, {BackPressed}},
      {Vec2{0.5F, 0.5F}, {RightPressed, ForwardPressed}},
  };
  for (const Case& c : cases) {
    support::point(stick, c.at);
    // Emptied so that got[0] belongs to this case. The size of 1 also shows that a stick inside
    // the threshold still publishes, with an empty list.
    p.got.clear();
    p.test.frame();
    ASSERT_EQ(p.got.size(), 1U);
    EXPECT_EQ(p.got[0], c.want) << c.at.x << ", " << c.at.y;
    EXPECT_FALSE(p.panel->snapshot().stick_pulled_back) << "its pull back pushes nothing";
  }
  // The last case left the stick on the diagonal, so a release that failed to clear it would add
  // actions beside SpeedUpPressed.
  p.test.hold(Key::up, true);
  stick.release();
  p.got.clear();
  p.test.frame();
  EXPECT_EQ(p.got.at(0), (Actions{SpeedUpPressed}));
}

TEST(ControlPanel, RespawnClearsTheWreckShowsAndMovesWithoutTurning) {
  Panel p;
  p.test.frame();
  engine::GameObject& heli = *p.panel->Player;
  auto& model = *heli.get_component<HelicopterController>();
  model.createdRagdoll = p.world.create_object("wreck");
  model.once = true;
  heli.set_active(false);
  // Both position and yaw are moved off the spawn's, so the checks can tell that the position
  // returns to (5, 10, 15) while the yaw stays at 45.
  heli.transform().set_position_and_rotation(engine::Vec3{-50, 0, 0}, engine::euler(0.0F, 45.0F, 0.0F));

  p.panel->resapwn();
  p.test.frame();
  EXPECT_TRUE(heli.active_self());
  EXPECT_FALSE(model.createdRagdoll);
  EXPECT_FALSE(model.once);
  EXPECT_TRUE(model.EnableControls);
  EXPECT_EQ(heli.transform().position(), (engine::Vec3{5, 10, 15}));
  EXPECT_NEAR(heli.transform().euler_angles().y, 45.0F, 1e-3F);
}

}  // namespace
