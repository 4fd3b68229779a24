/*
 * Checks the collector that, once per physics step, merges keys, pad, on-screen buttons and stick
 * into a list of actions and a snapshot. The list goes to the KeyPressed subscribers; the snapshot
 * holds the same list together with the axes, the hold flags and the pull back. Tests set raw
 * input on a Flight, run a frame and compare both results. The bindings come from the
 * PlayerSettings of the same world, and a change there takes effect without a restart. A reader in
 * the same step asks for the current snapshot, which is null once the step is over, while the last
 * one can still be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "flight/control_input.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"
#include "flight/pressed_key_code.h"
#include "support/flight.h"

namespace {

using engine::Key;
using engine::Vec2;
using enum PressedKeyCode;
using Actions = std::vector<PressedKeyCode>;

// An empty component whose only use is to own a subscription.
struct Idle final : engine::Component {};

// Every list the collector delivered, one per physics step.
struct Recorded {
  std::vector<Actions> steps;
  // The callback captures `this`, so a recorder must stay where it was built, neither copied nor
  // moved, for as long as frames are run.
  explicit Recorded(ControlInput& controls) {
    controls.KeyPressed.add([this](const Actions& a) { steps.push_back(a); });
  }
};

// A key and the stick are separate sources, so W with the stick up gives two entries for one
// action. The limits are strict on both sides: 0.2 and -0.2 give nothing, 0.21 and -0.21 steer.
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
    // Keys are pressed before the first frame and the stick moves after it; the second list is
    // therefore the first that can hold both.
    for (Key k : c.keys) flight.hold(k, true);
    flight.frame();
    flight.point_stick(c.stick);
    flight.frame();
    ASSERT_EQ(got.steps.size(), 2U);
    EXPECT_EQ(got.steps[1], c.want);
    // The snapshot must carry the very list the subscribers got, as a component may read either of
    // them.
    EXPECT_EQ(flight.controls.snapshot().actions, c.want);
  }
}

TEST(ControlInput, HeldThrottleKeyCountsOncePerStep) {
  support::Flight flight;
  Recorded got(flight.controls);
  flight.hold(Key::space, true);
  // Three steps in a row without a frame: the held key must give one entry in each, not one for
  // the whole press.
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
  // This is a reference to the collector's own snapshot, not a copy, so the checks after the
  // second frame see the new values through it.
  const ControlSnapshot& s = flight.controls.snapshot();
  EXPECT_EQ(s.horizontal, -1.0F);
  EXPECT_EQ(s.vertical, 1.0F);
  EXPECT_TRUE(s.speedUpkey && s.LeftTurnKey);
  EXPECT_FALSE(s.speedDownkey || s.LeftKey || s.RightKey || s.RightTurnKey);
  // The pull of -0.11 is just past the strict limit of 0.1. It shows up here as a flag, since a
  // pull back adds no action to the list.
  EXPECT_TRUE(s.stick_pulled_back);

  // A pull of exactly 0.1 is no pull; released buttons show in the next step.
  flight.point_stick(Vec2{0.0F, -0.1F});
  flight.controls.ResetInput();
  flight.frame();
  EXPECT_FALSE(s.stick_pulled_back);
  EXPECT_FALSE(s.speedUpkey || s.LeftTurnKey);
}

// Each row pairs a click method with the flag it must set, as pointers to members, so one loop can
// cover all six. No frame is run: the flags change in the call itself, unlike the snapshot, which
// follows in the next step.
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
  // All six flags are set at this point, so clearing one while its neighbour stays true shows that
  // they do not share storage.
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
  // Gives the dropped subscription a frame to disappear; the calls made in it are cleared, and
  // only the following frame counts.
  flight.frame();
  calls.clear();
  flight.frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// Binding a key that another action holds swaps the two. Turning left had Q and turning right had
// E, so giving E to turning left leaves Q to turning right.
TEST(ControlInput, RebindingActsAtOnceAndTheOldKeyStops) {
  support::Flight flight;
  engine::GameObject& heli = flight.world.instantiate(support::helicopter("Heli", true), engine::Vec3{0, 50, 0});
  flight.frame();
  // The helicopter starts 50 up in the air, so it is marked as off the ground by hand.
  heli.get_component<HelicopterController>()->IsOnGround = false;
  PlayerSettings::of(flight.world).bind_key(BoundAction::speed_up, Key::g);
  PlayerSettings::of(flight.world).bind_key(BoundAction::turn_left, Key::e);
  Recorded got(flight.controls);

  flight.hold(Key::space, true);
  flight.world.run_physics_steps(10);
  // The height is compared exactly: without engine force it neither climbs nor sinks here, so a
  // single step that still obeyed Space would show.
  EXPECT_EQ(heli.transform().position().y, 50.0F) << "Space no longer raises the engine";
  EXPECT_EQ(heli.get_component<HelicopterController>()->EngineForce(), 0.0F);
  flight.hold(Key::space, false);
  flight.hold(Key::g, true);
  flight.world.run_physics_steps(10);
  EXPECT_GT(heli.transform().position().y, 50.1F) << "G raises the engine, which lifts it";
  // E took over turning left; turning right took Q, the key E had.
  flight.hold(Key::g, false);
  flight.hold(Key::e, true);
  flight.frame();
  flight.hold(Key::e, false);
  flight.hold(Key::q, true);
  flight.frame();
  // Each frame adds one list, so the last belongs to Q and the one before it to E.
  EXPECT_EQ(got.steps.back(), Actions{TurnRightPressed});
  EXPECT_EQ(got.steps[got.steps.size() - 2], Actions{TurnLeftPressed});
}

TEST(ControlInput, TheAxesComeFromTheBoundClimbDescendAndStrafeKeysAndThePadsStick) {
  struct Case {
    std::string name;
    std::vector<Key> keys;
    Vec2 stick;
    float horizontal;
    float vertical;
  };
  // Climb on I, descend on K, strafe on J / L; the stick is the pad's, as it feeds the axes.
  const std::vector<Case> cases = {
      {"the arrows, no longer bound, do nothing", {Key::up, Key::right}, Vec2{0.0F}, 0.0F, 0.0F},
      {"I climbs", {Key::i}, Vec2{0.0F}, 0.0F, 1.0F},
      {"K descends", {Key::k}, Vec2{0.0F}, 0.0F, -1.0F},
      {"L strafes right", {Key::l}, Vec2{0.0F}, 1.0F, 0.0F},
      {"J strafes left", {Key::j}, Vec2{0.0F}, -1.0F, 0.0F},
      {"both ends held read 0", {Key::i, Key::k, Key::j, Key::l}, Vec2{0.0F}, 0.0F, 0.0F},
      {"the stick alone", {}, Vec2{0.4F, -0.6F}, 0.4F, -0.6F},
      {"a key beats a smaller push", {Key::l, Key::k}, Vec2{-0.5F, 0.5F}, 1.0F, -1.0F},
      {"a push beats both ends held", {Key::i, Key::k}, Vec2{0.0F, -0.3F}, 0.0F, -0.3F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new flight for each case brings back the default bindings and releases all keys, so the
    // four bindings are made again every time.
    support::Flight flight;
    PlayerSettings& settings = PlayerSettings::of(flight.world);
    settings.bind_key(BoundAction::climb, Key::i);
    settings.bind_key(BoundAction::descend, Key::k);
    settings.bind_key(BoundAction::strafe_left, Key::j);
    settings.bind_key(BoundAction::strafe_right, Key::l);
    for (Key k : c.keys) flight.hold(k, true);
    // The pad's stick is fed in as the raw axis value, apart from the on-screen joystick, which
    // this test leaves alone.
    flight.test.input().state.set_axis(engine::Axis::horizontal, c.stick.x);
    flight.test.input().state.set_axis(engine::Axis::vertical, c.stick.y);
    flight.frame();
    EXPECT_EQ(flight.controls.snapshot().horizontal, c.horizontal);
    EXPECT_EQ(flight.controls.snapshot().vertical, c.vertical);
  }
  // A pad button given to climbing climbs too.
  support::Flight flight;
  PlayerSettings::of(flight.world).bind_button(BoundAction::climb, engine::GamepadButton::left_stick);
  flight.test.input().state.set_pad_button(engine::GamepadButton::left_stick, true);
  flight.frame();
  // A button has no half-way position, so it counts like a key and gives the full 1.
  EXPECT_EQ(flight.controls.snapshot().vertical, 1.0F);
}

// Pad input ends up in the same list as the keys. Triggers count strictly above 0.5 and the right
// stick's x strictly beyond 0.3, its y being ignored even at 0.9; the left stick acts as the
// joystick does. A key and a button bound to one action give one entry, unlike a key and a stick
// push.
TEST(ControlInput, GamepadButtonsSticksAndTriggersGiveTheActions) {
  using engine::GamepadButton;
  struct Case {
    std::string name;
    std::vector<GamepadButton> buttons;
    std::vector<Key> keys;
    float left_trigger;
    float right_trigger;
    Vec2 left_stick;
    Vec2 right_stick;
    Actions want;
    // The defaults let a row end after its actions when it expects no pull back and no hold flag.
    bool pulled_back = false;
    // The UP and DOWN hold buttons, which a pad's climb and descend buttons work too.
    bool up = false;
    // The right trigger sets the up flag and the left one the down flag, each in the same step as
    // its action.
    bool down = false;
  };
  const std::vector<Case> cases = {
      {"the triggers climb and descend past half-way", {}, {}, 0.51F, 1.0F, Vec2{0.0F}, Vec2{0.0F},
       {SpeedUpPressed, SpeedDownPressed}, false, true, true},
      {"the right trigger alone climbs", {}, {}, 0.0F, 0.8F, Vec2{0.0F}, Vec2{0.0F}, {SpeedUpPressed}, false, true,
       false},
      {"a trigger at half-way is nothing", {}, {}, 0.5F, 0.5F, Vec2{0.0F}, Vec2{0.0F}, {}},
      {"d-pad and shoulders in action order",
       {GamepadButton::right_shoulder, GamepadButton::left_shoulder, GamepadButton::dpad_right, GamepadButton::dpad_left,
        GamepadButton::dpad_down, GamepadButton::dpad_up},
       {}, 0.0F, 0.0F, Vec2{0.0F}, Vec2{0.0F},
       {ForwardPressed, BackPressed, LeftPressed, RightPressed, TurnLeftPressed, TurnRightPressed}},
      {"a key and the button of one action count once", {GamepadButton::dpad_up}, {Key::w}, 0.0F, 0.0F, Vec2{0.0F},
       Vec2{0.0F}, {ForwardPressed}},
      {"the weapon buttons are no control actions", {GamepadButton::a, GamepadButton::x, GamepadButton::b}, {}, 0.0F,
       0.0F, Vec2{0.0F}, Vec2{0.0F}, {}},
      {"the left stick as the joystick: right and forward", {}, {}, 0.0F, 0.0F, Vec2{0.5F, 0.5F}, Vec2{0.0F},
       {RightPressed, ForwardPressed}},
      {"the left stick pulled back pushes", {}, {}, 0.0F, 0.0F, Vec2{0.0F, -0.5F}, Vec2{0.0F}, {}, true},
      {"the right stick turns past 0.3", {}, {}, 0.0F, 0.0F, Vec2{0.0F}, Vec2{0.31F, 0.9F}, {TurnRightPressed}},
      {"and the other way", {}, {}, 0.0F, 0.0F, Vec2{0.0F}, Vec2{-0.31F, 0.0F}, {TurnLeftPressed}},
      {"a right stick at 0.3 is nothing", {}, {}, 0.0F, 0.0F, Vec2{0.0F}, Vec2{-0.3F, 0.0F}, {}},
  };
  // Every case runs with the on-screen joystick shown and hidden, because the pad's left stick
  // must steer even when there is no joystick to move.
  for (const bool joystick_shown : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (joystick_shown ? ", joystick on screen" : ", joystick hidden"));
      support::Flight flight;
      // The parent is switched, so the joystick goes inactive along with the object that holds it.
      flight.stick.game_object().transform().parent()->game_object().set_active(joystick_shown);
      Recorded got(flight.controls);
      engine::InputFrame& pad = flight.test.input().state;
      for (GamepadButton b : c.buttons) pad.set_pad_button(b, true);
      for (Key k : c.keys) pad.set_key(k, true);
      pad.left_trigger = c.left_trigger;
      pad.right_trigger = c.right_trigger;
      pad.stick = c.left_stick;
      pad.right_stick = c.right_stick;
      flight.frame();
      // Everything is set before the single frame, so exactly one list is expected and it already
      // holds all the sources.
      ASSERT_EQ(got.steps.size(), 1U);
      EXPECT_EQ(got.steps[0], c.want);
      EXPECT_EQ(flight.controls.snapshot().stick_pulled_back, c.pulled_back);
      EXPECT_EQ(flight.controls.snapshot().speedUpkey, c.up);
      EXPECT_EQ(flight.controls.snapshot().speedDownkey, c.down);
    }
  }
}

// The first frame holds the d-pad's up, which now fires and is no control action, so its list is
// empty. The second holds A alone and gives forward once.
TEST(ControlInput, AReboundPadButtonActsAndItsOldButtonStops) {
  using engine::GamepadButton;
  support::Flight flight;
  Recorded got(flight.controls);
  // A was FIRE's; FIRE takes the d-pad's up in exchange.
  PlayerSettings::of(flight.world).bind_button(BoundAction::forward, GamepadButton::a);
  flight.test.input().state.set_pad_button(GamepadButton::dpad_up, true);
  flight.frame();
  flight.test.input().state.set_pad_button(GamepadButton::dpad_up, false);
  flight.test.input().state.set_pad_button(GamepadButton::a, true);
  flight.frame();
  EXPECT_EQ(got.steps, (std::vector<Actions>{{}, {ForwardPressed}}));
}

// Reads the collector's snapshot in its own physics step, as the flight model does.
struct Reader final : engine::Component {
  // Has to be set before the first step, since the step uses it without a check.
  ControlInput* controls = nullptr;
  // Keeps the address and not a copy, so that the test can tell the collector's own snapshot from
  // null.
  const ControlSnapshot* seen = nullptr;
  void fixed_update() override { seen = controls->current_snapshot(); }
};

TEST(ControlInput, SnapshotIsCurrentOnlyInTheStepItWasCollectedIn) {
  support::Flight flight;
  auto& reader = flight.world.create_object("reader").add_component<Reader>();
  reader.controls = &flight.controls;
  flight.frame();
  // A matching address also shows the order within the step: the collector had finished before the
  // reader asked.
  EXPECT_EQ(reader.seen, &flight.controls.snapshot());
  EXPECT_EQ(flight.controls.current_snapshot(), nullptr) << "after the step it is stale";
  // The old snapshot still exists after this, but the reader must get null and not the input of an
  // earlier step, or a collector switched off would seem to go on steering.
  flight.controls.set_enabled(false);
  flight.frame();
  EXPECT_EQ(reader.seen, nullptr) << "a collector switched off collected nothing in this step";
}

}  // namespace
