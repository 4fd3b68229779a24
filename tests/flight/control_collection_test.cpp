/*
 * Checks two collectors that turn keys and a stick into a list of actions and hand it to their
 * subscribers once per physics step: the canvas handler inside a whole city, and the control panel
 * in a world of its own. A list is delivered even when it is empty, so the number of lists is the
 * number of steps. Input stays as set until a test changes it. The two treat a pull back
 * differently: the first pushes the player's body and lists nothing, the second lists it as an
 * action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/core/world.h"
#include "flight/control_panel.h"
#include "flight/pressed_key_code.h"
#include "gameplay/city.h"

namespace {

using engine::Key;
using engine::Vec2;
using enum PressedKeyCode;
using Actions = std::vector<PressedKeyCode>;

// Does nothing itself; it gives a subscription an owner that can be destroyed.
struct Idle final : engine::Component {};

struct Collected {
  std::vector<Actions> steps;
};

// The callback keeps a reference to `into`, so `into` must live as long as steps are run. Each
// list is copied, so what was recorded is not changed by later steps.
void record(engine::Multicast<const Actions&>& callback, Collected& into) {
  callback.add([&into](const Actions& a) { into.steps.push_back(a); });
}

// The keys are held before the first frame and the stick is moved only after it, so the second
// list is the one that holds both. Key actions come first, in action order whatever the order of
// pressing, then the stick's x, then its y.
TEST(ControlCollection, KeysThenStickInOrderWithDuplicatesAndStrictThresholds) {
  struct Case {
    std::string name;
    std::vector<Key> keys;
    Vec2 stick;
    Actions want;
  };
  const std::vector<Case> cases = {
      {"nothing still delivers an empty list", {}, Vec2{0.0F}, {}},
      {"all eight keys in action order", {Key::e, Key::q, Key::d, Key::a, Key::s, Key::w, Key::c, Key::space}, Vec2{0.0F},
       {SpeedUpPressed, SpeedDownPressed, ForwardPressed, BackPressed, LeftPressed, RightPressed, TurnLeftPressed,
        TurnRightPressed}},
      {"A and D give left then right", {Key::a, Key::d}, Vec2{0.0F}, {LeftPressed, RightPressed}},
      {"W with the stick up counts twice", {Key::w}, Vec2{0.0F, 0.5F}, {ForwardPressed, ForwardPressed}},
      {"D with the stick right counts twice", {Key::d}, Vec2{0.5F, 0.0F}, {RightPressed, RightPressed}},
      {"S with the stick up: back, then forward", {Key::s}, Vec2{0.0F, 0.5F}, {BackPressed, ForwardPressed}},
      {"x of exactly 0.2 is nothing", {}, Vec2{0.2F, 0.0F}, {}},
      {"x above 0.2 steers right", {}, Vec2{0.21F, 0.0F}, {RightPressed}},
      {"x below -0.2 steers left", {}, Vec2{-0.21F, 0.0F}, {LeftPressed}},
      {"y of exactly 0.1 is nothing", {}, Vec2{0.0F, 0.1F}, {}},
      {"y above 0.1 goes forward", {}, Vec2{0.0F, 0.11F}, {ForwardPressed}},
      {"a pull back is never an action", {}, Vec2{0.0F, -0.5F}, {}},
      {"stick right and up", {}, Vec2{0.5F, 0.5F}, {RightPressed, ForwardPressed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new city for each case keeps held keys and the stick's position from reaching the next
    // one.
    city::City city;
    Collected got;
    record(city.ui->KeyPressed, got);
    for (Key k : c.keys) city.hold(k, true);
    city.frame();
    city.point_stick(c.stick);
    city.frame();
    ASSERT_EQ(got.steps.size(), 2U);
    EXPECT_EQ(got.steps[1], c.want);
  }
}

// The three steps run with no frame between them, so a held key has to be read anew in each step
// and yield one entry, neither lost nor piled up.
TEST(ControlCollection, HeldThrottleKeyCountsOncePerStep) {
  city::City city;
  Collected got;
  record(city.ui->KeyPressed, got);
  city.hold(Key::space, true);
  city.world.run_physics_steps(3);
  EXPECT_EQ(got.steps, (std::vector<Actions>(3, Actions{SpeedUpPressed})));
}

TEST(ControlCollection, PullBackPushesThePlayerBackWhateverItsState) {
  city::City city;
  // A helicopter whose controls are off and whose engine is off.
  engine::GameObject& heli = city.world.instantiate(city::helicopter("Heli", false), engine::Vec3{0, 20, 0},
                                                    engine::euler(0.0F, 90.0F, 0.0F));
  city.ui->Player = heli;
  city.frame();
  auto& body = *heli.get_component<engine::RigidBody>();
  // A pull of exactly 0.1 is no pull.
  city.point_stick(Vec2{0.0F, -0.1F});
  city.frame();
  // Only the horizontal speeds are compared; the vertical one is no part of what a pull does.
  EXPECT_NEAR(body.velocity().x, 0.0F, 1e-6F);
  EXPECT_NEAR(body.velocity().z, 0.0F, 1e-6F);

  city.point_stick(Vec2{0.0F, -0.5F});
  city.frame();
  // 500 backwards in the body's frame: its back faces world -x after a quarter turn.
  const engine::Vec3 v = body.velocity();
  // A force of 500 over one step of 0.02 s changes the speed by 500 / mass × 0.02. It is negative
  // because the helicopter's forward is world +x here.
  EXPECT_NEAR(v.x, -500.0F / city::kHeliMass * 0.02F, 1e-3F);
  EXPECT_NEAR(v.z, 0.0F, 1e-3F);

  // Without a player there is nothing to push, and nothing breaks.
  city.ui->Player = nullptr;
  city.frame();
}

TEST(ControlCollection, SubscribersInOrderAndDestroyedOnesDropped) {
  city::City city;
  std::vector<std::string> calls;
  engine::GameObject& owner = city.world.create_object("owner");
  city.ui->KeyPressed.add([&](const Actions&) { calls.push_back("first"); });
  // This overload ties the callback to a component, so it goes when the component's object is
  // destroyed; the plain one above has no owner and stays.
  city.ui->KeyPressed.add(owner.add_component<Idle>(), [&](const Actions&) { calls.push_back("owned"); });
  city.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "owned"}));
  city.world.destroy(owner);
  city.frame();
  // The calls of the first frame after the destruction are thrown away, and only the next frame is
  // judged. The test thus does not depend on whether the owned callback still runs once.
  calls.clear();
  city.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// The click methods are called directly and no frame is run, so the flags have to change at once.
// Passing false clears a flag again, as the release of a button does.
TEST(ControlCollection, ClicksSetTheirFlagAndResetInputClearsAll) {
  city::City city;
  canvas_handler& ui = *city.ui;
  ui.SpeedUpClick(true);
  ui.SpeedDownClick(true);
  ui.LeftClick(true);
  ui.RightClick(true);
  ui.LeftTurnClick(true);
  ui.RightTurnClick(true);
  EXPECT_TRUE(ui.speedUpkey && ui.speedDownkey && ui.LeftKey && ui.RightKey && ui.LeftTurnKey && ui.RightTurnKey);
  ui.SpeedDownClick(false);
  EXPECT_FALSE(ui.speedDownkey);
  ui.ResetInput();
  EXPECT_FALSE(ui.speedUpkey || ui.speedDownkey || ui.LeftKey || ui.RightKey || ui.LeftTurnKey || ui.RightTurnKey);
}

// The second collector: its own bindings, thresholds of 0.3, Back from the stick, its own helicopter.
struct Panel : ::testing::Test {
  engine::World world;
  engine::ManualInputBackend& input = city::manual_input(world);
  ControlPanel* panel = nullptr;
  engine::GameObject* spawn = nullptr;
  Collected got;

  // The panel's fields are filled inside the build scope, before any frame runs, because the
  // helicopter and the key table checked below are made from them. SpeedUp gets a key other than
  // Space to show that the panel uses its own binding.
  void SetUp() override {
    engine::World::BuildScope scope(world);
    engine::GameObject& o = world.create_object("ControlPanel");
    panel = &o.add_component<ControlPanel>();
    panel->SpeedUp = Key::up;
    spawn = &world.create_object("spawn");
    spawn->transform().set_position(engine::Vec3{5, 10, 15});
    panel->playerpositiontocreate = *spawn;
    panel->Helicopters = {city::helicopter("PanelHeli", false)};
    record(panel->KeyPressed, got);
  }
};

TEST_F(Panel, SpawnsItsHelicopterAndPublishesItself) {
  world.step_frame(0.02F);
  // The panel is looked up through the world it lives in, so each test's world yields its own
  // panel.
  EXPECT_EQ(ControlPanel::Instance(world), panel);
  ASSERT_TRUE(panel->Player);
  EXPECT_EQ(panel->Player->name(), "PanelHeli");
  EXPECT_EQ(panel->Player->transform().position(), (engine::Vec3{5, 10, 15}));
  // Slot 0 of the key table must hold the key given to SpeedUp in SetUp.
  EXPECT_EQ(panel->keyCodes[0], Key::up);
}

TEST_F(Panel, StickThresholdsOfItsOwnAndBackFromThePull) {
  engine::GameObject& controls = world.create_object("Controls");
  controls.add_component<engine::Canvas>();
  engine::GameObject& base = world.create_object("STC", &controls.transform());
  // The base is 200 wide around (200, 200), so 100 pixels from the middle are a full push: a touch
  // at x = 231 reads as 0.31, just past the strict limit of 0.3.
  base.add_component<engine::RectTransform>().place(Vec2{0.0F}, Vec2{200.0F}, Vec2{200.0F});
  auto& stick = base.add_component<platform::TouchJoystick>();
  panel->STC = stick;
  struct Case {
    Vec2 at;
    Actions want;
  };
  const std::vector<Case> cases = {
      {Vec2{0.3F, 0.0F}, {}},
      {Vec2{0.31F, 0.0F}, {RightPressed}},
      {Vec2{-0.31F, 0.0F}, {LeftPressed}},
      {Vec2{0.0F, -0.5F}, {BackPressed}},
      {Vec2{0.5F, 0.5F}, {RightPressed, ForwardPressed}},
  };
  for (const Case& c : cases) {
    // The stick is let go before each touch, so every case starts from rest and not as a drag from
    // the previous point.
    stick.release();
    stick.touch_at(Vec2{200.0F} + c.at * 100.0F);
    got.steps.clear();
    world.step_frame(0.02F);
    ASSERT_EQ(got.steps.size(), 1U);
    EXPECT_EQ(got.steps[0], c.want) << c.at.x << ", " << c.at.y;
  }
  // With the stick released, the key bound in SetUp is the only source left. The checked access
  // fails the test cleanly if no list came.
  input.state.set_key(Key::up, true);
  stick.release();
  got.steps.clear();
  world.step_frame(0.02F);
  EXPECT_EQ(got.steps.at(0), (Actions{SpeedUpPressed}));
}

TEST_F(Panel, RespawnClearsTheWreckShowsAndMovesWithoutTurning) {
  world.step_frame(0.02F);
  engine::GameObject& heli = *panel->Player;
  auto& model = *heli.get_component<HelicopterController>();
  // Sets up by hand the state to be undone: a wreck, the `once` flag, a hidden helicopter, and a
  // place and heading away from the spawn point.
  model.createdRagdoll = world.create_object("wreck");
  model.once = true;
  heli.set_active(false);
  heli.transform().set_position_and_rotation(engine::Vec3{-50, 0, 0}, engine::euler(0.0F, 45.0F, 0.0F));

  panel->resapwn();
  // The results are read after a full frame, so a wreck destroyed during the frame is gone and its
  // handle reads false.
  world.step_frame(0.02F);
  EXPECT_TRUE(heli.active_self());
  EXPECT_FALSE(model.createdRagdoll);
  EXPECT_FALSE(model.once);
  EXPECT_TRUE(model.EnableControls);
  EXPECT_EQ(heli.transform().position(), (engine::Vec3{5, 10, 15}));
  // Only the position is taken from the spawn point; the yaw of 45 set above has to survive.
  EXPECT_NEAR(heli.transform().euler_angles().y, 45.0F, 1e-3F);
}

}  // namespace
