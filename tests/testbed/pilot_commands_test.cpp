// The test pilot's commands: the rules a script line must keep (the same texts a player reads when
// a script is refused), what a good line asks for, and that the pilot flies them as the script's
// time stands still.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "support/test_world.h"
#include "testbed/pilot_commands.h"
#include "testbed/test_pilot.h"

namespace {

using testbed::PilotCommand;

// Turns the errors into their full texts, line number included, so one comparison checks wording,
// order and count together.
std::vector<std::string> errors_of(const engine::ScriptParseResult& parsed) {
  std::vector<std::string> out;
  for (const engine::ScriptError& e : parsed.errors) out.push_back(e.to_string());
  return out;
}

// Each good line has to pass two steps: the script parser accepts it as a single timed event, then
// `read_pilot_order` turns the text kept in that event's `target` into an order. Checking both
// shows that the text survives the trip from one to the other.
TEST(PilotCommandsTest, GoodLinesReadAsTheirOrders) {
  struct Case {
    const char* line;
    PilotCommand command;
    const char* target;
    float value;
    bool shown;
  };
  // The rows also fix the lenient and the default cases: the command word may be in capitals, tabs
  // and repeated or trailing spaces separate words, an altitude may be negative, and `fly_to`
  // without one gets 75. Commands without an object leave `target` empty, those without a number
  // leave `value` at 0, and `shown` is false just for `inactive`.
  const Case cases[] = {
      {"fly_to M1-End", PilotCommand::fly_to, "M1-End", 75.0F, true},
      {"FLY_TO OutAtSea -5", PilotCommand::fly_to, "OutAtSea", -5.0F, true},
      {"fly_to\tHazard   15.5  ", PilotCommand::fly_to, "Hazard", 15.5F, true},
      {"follow M2-Helicopter 58", PilotCommand::follow, "M2-Helicopter", 58.0F, true},
      {"hover 2.5", PilotCommand::hover, "", 2.5F, true},
      {"hover_over M6-Fire-1 40", PilotCommand::hover_over, "M6-Fire-1", 40.0F, true},
      {"face Tower", PilotCommand::face, "Tower", 0.0F, true},
      {"aim Boat", PilotCommand::aim, "Boat", 0.0F, true},
      {"wait_until MissionGoButton active 12", PilotCommand::wait_until, "MissionGoButton", 12.0F, true},
      {"wait_until M_failed_Panel inactive 0.5", PilotCommand::wait_until, "M_failed_Panel", 0.5F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The waits on both sides show where the command sits in script time. They add no events of
    // their own, so the command is the sole event, and the length is 1 + 2 = 3 s with nothing
    // added for the command.
    const engine::ScriptParseResult parsed = engine::parse_input_script(std::string("wait 1\n") + c.line + "\nwait 2\n",
                                                                        testbed::script_commands());
    // The message is evaluated only when the assertion fails, so `front()` is not called on an
    // empty error list.
    ASSERT_TRUE(parsed.ok()) << parsed.errors.front().to_string();
    ASSERT_EQ(parsed.script.events.size(), 1U);
    const engine::ScriptEvent& e = parsed.script.events.front();
    EXPECT_EQ(e.action, engine::ScriptAction::timed_command) << "the pilot's commands take time";
    EXPECT_DOUBLE_EQ(parsed.script.length, 3.0) << "and count as none";
    const engine::Result<testbed::PilotOrder> order = testbed::read_pilot_order(e.target);
    ASSERT_TRUE(order.ok()) << order.error();
    EXPECT_EQ(order.value().command, c.command);
    EXPECT_EQ(order.value().target, c.target);
    EXPECT_FLOAT_EQ(order.value().value, c.value);
    EXPECT_EQ(order.value().shown, c.shown);
  }
}

TEST(PilotCommandsTest, BadLinesAreRefusedWithTheirLineNumbers) {
  const engine::ScriptParseResult parsed = engine::parse_input_script(
      "fly_to\n"
      "fly_to A 20 30\n"
      "fly_to A high\n"
      "fly_to A nan\n"
      "follow A\n"
      "follow A 0\n"
      "hover 1\n"
      "hover\n"
      "hover A 2\n"
      "hover -1\n"
      "hover_over A\n"
      "hover_over A soon\n"
      "face\n"
      "aim A B\n"
      "wait_until A shown 5\n"
      "wait_until A Active 5\n"
      "wait_until A active\n"
      "wait_until A active 0\n"
      "wait_until A active 5 6\n",
      testbed::script_commands());
  // Altitudes and times are refused differently: an unreadable altitude is called bad, while a
  // time that is unreadable, zero or negative gets the same "above 0" text with the word as
  // written. The state word is case-sensitive, unlike the command word, so `Active` is refused.
  EXPECT_EQ(errors_of(parsed), (std::vector<std::string>{
                                   "line 1: \"fly_to\" needs an object name and maybe an altitude",
                                   "line 2: \"fly_to\" needs an object name and maybe an altitude",
                                   "line 3: bad altitude \"high\"",
                                   "line 4: bad altitude \"nan\"",
                                   "line 5: \"follow\" needs an object name and a time in seconds",
                                   "line 6: \"follow\" needs a time above 0, got \"0\"",
                                   "line 8: \"hover\" needs a time in seconds",
                                   "line 9: \"hover\" needs a time in seconds",
                                   "line 10: \"hover\" needs a time above 0, got \"-1\"",
                                   "line 11: \"hover_over\" needs an object name and a time in seconds",
                                   "line 12: \"hover_over\" needs a time above 0, got \"soon\"",
                                   "line 13: \"face\" needs an object name",
                                   "line 14: \"aim\" needs an object name",
                                   "line 15: \"wait_until\" needs an object name, active or inactive, and a time in seconds",
                                   "line 16: \"wait_until\" needs an object name, active or inactive, and a time in seconds",
                                   "line 17: \"wait_until\" needs an object name, active or inactive, and a time in seconds",
                                   "line 18: \"wait_until\" needs a time above 0, got \"0\"",
                                   "line 19: \"wait_until\" needs an object name, active or inactive, and a time in seconds",
                               }));
  // Without the extra commands passed in, the same word is unknown, so the pilot's commands come
  // from `script_commands()` alone.
  EXPECT_EQ(errors_of(engine::parse_input_script("fly_to A\n")), (std::vector<std::string>{"line 1: unknown command \"fly_to\""}))
      << "the engine's script knows no pilot";
}

// Without a helicopter the pilot can still wait for an object; the press after a wait comes in
// the frame the object shows, and each command logs how it ended.
TEST(PilotCommandsTest, ThePilotRunsThemWhileTheScriptWaits) {
  support::TestWorld t;
  engine::GameObject& lamp = t.world.create_object("Lamp");
  lamp.set_active(false);
  testbed::TestPilot pilot(t.world);
  engine::ScriptInputBackend& script = t.script(
      "wait_until Lamp active 1\npress Space\nwait_until Lamp inactive 0.1\nhover 1\n", testbed::script_commands());
  // The pilot has to be attached before the first frame, as the script's opening line is already
  // one of its commands.
  pilot.fly_commands_of(script);
  std::string space;
  for (int frame = 0; frame < 20; ++frame) {
    // At 0.02 s a frame, ten frames pass with the lamp hidden, so the wait ends after 10 × 0.02 =
    // 0.2 s, well inside its 1 s limit.
    if (frame == 10) lamp.set_active(true);
    t.frame();
    // Read after each frame, so the string has one character per frame and shows exactly when the
    // press arrives and that it lasts a single frame.
    space += t.world.input().key_pressed(engine::Key::space) ? 'P' : '.';
  }
  EXPECT_EQ(space, std::string(10, '.') + "P" + std::string(9, '.'));
  EXPECT_TRUE(t.log().contains("Pilot: wait_until Lamp: saw it after 0.2 s"));
  // The lamp stays active from frame 10 on, so this wait can end only by its limit, about five
  // frames later. A timeout does not stop the script: `hover` still gets its turn, ends at once
  // for want of a helicopter, and the script finishes within the twenty frames.
  EXPECT_TRUE(t.log().contains("Pilot: wait_until Lamp: timed out after 0.1 s"));
  EXPECT_TRUE(t.log().contains("Pilot: hover: no helicopter to fly after 0.0 s"));
  EXPECT_TRUE(script.finished());
}

}  // namespace
