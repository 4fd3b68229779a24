#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "flight/control_input.h"
#include "flight/pressed_key_code.h"
#include "support/flight.h"

namespace {

using engine::Key;
using engine::Vec2;
using enum PressedKeyCode;
using Actions = std::vector<PressedKeyCode>;

struct Idle final : engine::Component {};

// Every list the collector delivered, one per physics step.
struct Recorded {
  std::vector<Actions> steps;
  explicit Recorded(ControlInput& controls) {
    controls.KeyPressed.add([this](const Actions& a) { steps.push_back(a); });
  }
};

TEST(ControlInput, KeysThenStickInOrderWithDuplicatesAndStrictThresholds) {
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
      {"x of exactly -0.2 is nothing", {}, Vec2{-0.2F, 0.0F}, {}},
      {"x below -0.2 steers left", {}, Vec2{-0.21F, 0.0F}, {LeftPressed}},
      {"y of exactly 0.1 is nothing", {}, Vec2{0.0F, 0.1F}, {}},
      {"y above 0.1 goes forward", {}, Vec2{0.0F, 0.11F}, {ForwardPressed}},
      {"a pull back is never an action", {}, Vec2{0.0F, -0.5F}, {}},
      {"stick right and up", {}, Vec2{0.5F, 0.5F}, {RightPressed, ForwardPressed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::Flight flight;
    Recorded got(flight.controls);
    for (Key k : c.keys) flight.hold(k, true);
    flight.frame();
    flight.point_stick(c.stick);
    flight.frame();
    ASSERT_EQ(got.steps.size(), 2U);
    EXPECT_EQ(got.steps[1], c.want);
    EXPECT_EQ(flight.controls.snapshot().actions, c.want);
  }
}

TEST(ControlInput, HeldThrottleKeyCountsOncePerStep) {
  support::Flight flight;
  Recorded got(flight.controls);
  flight.hold(Key::space, true);
  flight.world.run_physics_steps(3);
  EXPECT_EQ(got.steps, (std::vector<Actions>(3, Actions{SpeedUpPressed})));
}

TEST(ControlInput, SnapshotCarriesTheAxesTheButtonsAndThePullBack) {
  support::Flight flight;
  flight.test.input().state.set_axis(engine::Axis::horizontal, -1.0F);
  flight.test.input().state.set_axis(engine::Axis::vertical, 1.0F);
  flight.controls.SpeedUpClick(true);
  flight.controls.LeftTurnClick(true);
  flight.point_stick(Vec2{0.0F, -0.11F});
  flight.frame();
  const ControlSnapshot& s = flight.controls.snapshot();
  EXPECT_EQ(s.horizontal, -1.0F);
  EXPECT_EQ(s.vertical, 1.0F);
  EXPECT_TRUE(s.speedUpkey && s.LeftTurnKey);
  EXPECT_FALSE(s.speedDownkey || s.LeftKey || s.RightKey || s.RightTurnKey);
  EXPECT_TRUE(s.stick_pulled_back);

  // A pull of exactly 0.1 is no pull; released buttons show in the next step.
  flight.point_stick(Vec2{0.0F, -0.1F});
  flight.controls.ResetInput();
  flight.frame();
  EXPECT_FALSE(s.stick_pulled_back);
  EXPECT_FALSE(s.speedUpkey || s.LeftTurnKey);
}

TEST(ControlInput, ClicksSetTheirOwnFlagAndResetInputClearsAll) {
  support::Flight flight;
  ControlInput& c = flight.controls;
  struct Case {
    void (ControlInput::*click)(bool);
    bool ControlInput::*flag;
  };
  const std::vector<Case> cases = {
      {&ControlInput::SpeedUpClick, &ControlInput::speedUpkey},
      {&ControlInput::SpeedDownClick, &ControlInput::speedDownkey},
      {&ControlInput::LeftClick, &ControlInput::LeftKey},
      {&ControlInput::RightClick, &ControlInput::RightKey},
      {&ControlInput::LeftTurnClick, &ControlInput::LeftTurnKey},
      {&ControlInput::RightTurnClick, &ControlInput::RightTurnKey},
  };
  for (const Case& k : cases) {
    (c.*k.click)(true);
    EXPECT_TRUE(c.*k.flag);
  }
  c.SpeedDownClick(false);
  EXPECT_FALSE(c.speedDownkey);
  EXPECT_TRUE(c.speedUpkey) << "each click has a flag of its own";
  c.ResetInput();
  for (const Case& k : cases) EXPECT_FALSE(c.*k.flag);
}

TEST(ControlInput, SubscribersInOrderAndDestroyedOnesDropped) {
  support::Flight flight;
  std::vector<std::string> calls;
  engine::GameObject& owner = flight.world.create_object("owner");
  flight.controls.KeyPressed.add([&](const Actions&) { calls.push_back("first"); });
  flight.controls.KeyPressed.add(owner.add_component<Idle>(), [&](const Actions&) { calls.push_back("owned"); });
  flight.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "owned"}));
  flight.world.destroy(owner);
  flight.frame();
  calls.clear();
  flight.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// Reads the collector's snapshot in its own physics step, as the flight model does.
struct Reader final : engine::Component {
  ControlInput* controls = nullptr;
  const ControlSnapshot* seen = nullptr;
  void fixed_update() override { seen = controls->current_snapshot(); }
};

TEST(ControlInput, SnapshotIsCurrentOnlyInTheStepItWasCollectedIn) {
  support::Flight flight;
  auto& reader = flight.world.create_object("reader").add_component<Reader>();
  reader.controls = &flight.controls;
  flight.frame();
  EXPECT_EQ(reader.seen, &flight.controls.snapshot());
  EXPECT_EQ(flight.controls.current_snapshot(), nullptr) << "after the step it is stale";
  flight.controls.set_enabled(false);
  flight.frame();
  EXPECT_EQ(reader.seen, nullptr) << "a collector switched off collected nothing in this step";
}

}  // namespace
