/*
 * Drives Input frame by frame and checks the keys, axes, touches and pad values it reports. The
 * first tests set a backend's state by hand; the later ones parse a text script and let a
 * ScriptInputBackend play it, either polled directly or through a world. Frames are 0.02 s apart,
 * so a script time divided by 0.02 gives the frame in which its effect must show. Several tests
 * write one character per frame into a string, so that a whole run is compared at once and a shift
 * by one frame is visible.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

using engine::Axis;
using engine::Input;
using engine::Key;
using engine::ManualInputBackend;
using engine::TouchPhase;
using engine::Vec2;

// An Input fed by hand, one frame per tick.
struct Fixture {
  // Members are built in this order, and input takes the address of log, so log has to come first.
  engine::Log log;
  Input input{&log};
  // Points into the backend that input owns, so a test can change its state between frames. It
  // must not be used after input gets another backend.
  ManualInputBackend* backend = nullptr;
  double time = 0.0;

  Fixture() {
    auto b = std::make_unique<ManualInputBackend>();
    // The address is taken before the move, because b is null afterwards.
    backend = b.get();
    input.set_backend(std::move(b));
  }
  // Moves the clock one step and makes Input read the backend. What a test put in the backend's
  // state stays there until it is changed, so calling this twice means the same keys are still
  // down.
  void frame() {
    time += 0.02;
    input.begin_frame(time);
  }
};

// An edge comes from comparing a frame with the one before it, so pressed and released each last
// one frame while held follows the state.
TEST(Input, KeyEdgesAcrossFrames) {
  Fixture f;
  f.backend->state.set_key(Key::space, true);
  f.frame();
  EXPECT_TRUE(f.input.key_held(Key::space));
  EXPECT_TRUE(f.input.key_pressed(Key::space));
  EXPECT_FALSE(f.input.key_released(Key::space));

  f.frame();  // still down: held, no new edge
  EXPECT_TRUE(f.input.key_held(Key::space));
  EXPECT_FALSE(f.input.key_pressed(Key::space));

  f.backend->state.set_key(Key::space, false);
  f.frame();
  EXPECT_FALSE(f.input.key_held(Key::space));
  EXPECT_TRUE(f.input.key_released(Key::space));

  f.frame();
  EXPECT_FALSE(f.input.key_released(Key::space));
  EXPECT_FALSE(f.input.key_held(Key::w));
}

TEST(Input, PadButtonEdgesAndTriggersCountPastHalfWay) {
  using engine::GamepadButton;
  Fixture f;
  f.backend->state.set_pad_button(GamepadButton::a, true);
  f.backend->state.right_stick = Vec2{0.25F, -1.0F};
  f.backend->state.pad_connected = true;
  f.frame();
  EXPECT_TRUE(f.input.pad_held(GamepadButton::a) && f.input.pad_pressed(GamepadButton::a));
  EXPECT_FALSE(f.input.pad_held(GamepadButton::b));
  EXPECT_EQ(f.input.right_stick(), (Vec2{0.25F, -1.0F}));
  EXPECT_TRUE(f.input.pad_connected());
  f.frame();
  EXPECT_TRUE(f.input.pad_held(GamepadButton::a));
  EXPECT_FALSE(f.input.pad_pressed(GamepadButton::a)) << "held on, no new edge";

  struct Case {
    float left;
    float right;
    bool left_held;
    bool right_held;
  };
  // A trigger counts as a held button strictly above 0.5: 0.5 itself is up and 0.51 is down. The
  // analogue readings come through unchanged in either case.
  const std::vector<Case> cases = {
      {0.0F, 0.0F, false, false},
      {0.5F, 0.49F, false, false},
      {0.51F, 0.0F, true, false},
      {0.0F, 1.0F, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.right));
    // A frame with both triggers at rest comes before each case. Otherwise a trigger still down
    // from an earlier case would be held without a new press edge.
    f.backend->state.left_trigger = 0.0F;
    f.backend->state.right_trigger = 0.0F;
    f.frame();
    f.backend->state.left_trigger = c.left;
    f.backend->state.right_trigger = c.right;
    f.frame();
    EXPECT_EQ(f.input.pad_held(GamepadButton::left_trigger), c.left_held);
    EXPECT_EQ(f.input.pad_pressed(GamepadButton::left_trigger), c.left_held);
    EXPECT_EQ(f.input.pad_held(GamepadButton::right_trigger), c.right_held);
    EXPECT_EQ(f.input.left_trigger(), c.left);
    EXPECT_EQ(f.input.right_trigger(), c.right);
  }
}

TEST(Input, AxesFromKeysAreExactAndTheLargerSourceWins) {
  struct Case {
    std::vector<Key> keys;
    float stick;
    float horizontal;
  };
  // Opposite keys cancel to 0 before the stick is considered. The source further from 0 wins
  // whatever its sign, so right at 1 beats a stick at -0.5, and a stick at 3 is cut to 1.
  const std::vector<Case> cases{
      {{}, 0.0F, 0.0F},
      {{Key::right}, 0.0F, 1.0F},
      {{Key::left}, 0.0F, -1.0F},
      {{Key::left, Key::right}, 0.0F, 0.0F},
      {{Key::a, Key::d}, 0.0F, 0.0F},  // letters are actions, not axis keys
      {{}, -0.98F, -0.98F},
      {{Key::right}, -0.5F, 1.0F},
      {{}, 3.0F, 1.0F},  // a stick reading beyond full deflection is clamped
      {{Key::left}, 1.0F, -1.0F},  // a tie keeps the key value
  };
  for (const Case& c : cases) {
    // Each case gets a new Fixture, because keys set on a shared backend would stay down into the
    // next case.
    Fixture f;
    for (Key k : c.keys) f.backend->state.set_key(k, true);
    f.backend->state.set_axis(Axis::horizontal, c.stick);
    f.frame();
    EXPECT_EQ(f.input.axis("Horizontal"), c.horizontal) << "stick " << c.stick;
  }

  Fixture f;
  f.backend->state.set_key(Key::up, true);
  f.frame();
  EXPECT_EQ(f.input.axis("Vertical"), 1.0F);
  f.backend->state.set_key(Key::up, false);
  f.backend->state.set_key(Key::down, true);
  f.frame();
  EXPECT_EQ(f.input.axis("Vertical"), -1.0F);
}

// A mouse axis is the pixel movement times 0.1, so 15 pixels read as 1.5 and -4 as -0.4.
TEST(Input, MouseAxesScalePixelsAndUnknownAxesLogOnce) {
  Fixture f;
  f.backend->state.set_axis(Axis::mouse_x, 15.0F);
  f.backend->state.set_axis(Axis::mouse_y, -4.0F);
  f.frame();
  EXPECT_FLOAT_EQ(f.input.axis("Mouse X"), 1.5F);  // not clamped: mouse code tests ranges up to 2
  EXPECT_FLOAT_EQ(f.input.axis("Mouse Y"), -0.4F);

  EXPECT_EQ(f.input.axis("Throttle"), 0.0F);
  // The same unknown name is read twice so that the count below can show that the second read adds
  // no log line.
  EXPECT_EQ(f.input.axis("Throttle"), 0.0F);
  EXPECT_EQ(f.input.axis("horizontal"), 0.0F);  // names are exact
  EXPECT_EQ(std::count(f.log.lines().begin(), f.log.lines().end(), "Input: unknown axis \"Throttle\" reads 0"), 1);
  EXPECT_TRUE(f.log.contains("Input: unknown axis \"horizontal\" reads 0"));
}

// Phases come from matching finger ids with the previous frame: a new id has begun, a changed
// position has moved, an equal one is stationary, and an id that is gone has ended.
TEST(Input, TouchPhasesAndDeltas) {
  Fixture f;
  auto& touches = f.backend->state.touches;
  touches = {{7, Vec2{100.0F, 50.0F}}};
  f.frame();
  ASSERT_EQ(f.input.touch_count(), 1);
  EXPECT_EQ(f.input.touch(0).finger_id, 7);
  EXPECT_EQ(f.input.touch(0).phase, TouchPhase::began);
  EXPECT_EQ(f.input.touch(0).delta_position, Vec2(0.0F));

  touches[0].position = Vec2{103.0F, 46.0F};
  f.frame();
  EXPECT_EQ(f.input.touch(0).phase, TouchPhase::moved);
  // The delta is new minus old: 103 - 100 = 3 and 46 - 50 = -4.
  EXPECT_EQ(f.input.touch(0).delta_position, Vec2(3.0F, -4.0F));

  touches.push_back({9, Vec2{10.0F, 10.0F}});
  f.frame();
  ASSERT_EQ(f.input.touch_count(), 2);
  EXPECT_EQ(f.input.touch(0).phase, TouchPhase::stationary);
  EXPECT_EQ(f.input.touch(1).phase, TouchPhase::began);

  // Finger 9 is reported as cancelled while finger 7 is simply gone. The reported touch is listed
  // first, and the missing one follows as ended at its last known position, so indexes shift
  // between frames and callers have to go by finger_id.
  touches = {{9, Vec2{10.0F, 10.0F}, true}};
  f.frame();
  ASSERT_EQ(f.input.touch_count(), 2);
  EXPECT_EQ(f.input.touch(0).phase, TouchPhase::cancelled);
  EXPECT_EQ(f.input.touch(1).finger_id, 7);
  EXPECT_EQ(f.input.touch(1).phase, TouchPhase::ended);
  EXPECT_EQ(f.input.touch(1).position, Vec2(103.0F, 46.0F));

  touches.clear();
  f.frame();
  EXPECT_EQ(f.input.touch_count(), 0);  // a cancelled touch does not end a second time
}

TEST(InputScript, ErrorsCarryLineNumbers) {
  const auto result = engine::parse_input_script(
      "# a comment\n"
      "wait 0.5\n"
      "\n"
      "jump Space\n"
      "hold Banana 1\n"
      "hold W -1\n"
      "wait abc\n"
      "axis Mouse Z 1\n"
      "click\n"
      "press W S\n"
      "axis Horizontal 0.5x\n"
      "click_at 10\n"
      "touch 1 5 nan\n"
      "pointer_down_at 5 5 -1\n"
      "touch_up\n"
      "screen 0 720\n");
  ASSERT_FALSE(result.ok());
  std::vector<std::string> got;
  for (const auto& e : result.errors) got.push_back(e.to_string());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "line 4: unknown command \"jump\"",
                     "line 5: unknown key \"Banana\"",
                     "line 6: \"hold\" needs a time above 0, got \"-1\"",
                     "line 7: \"wait\" needs a time of 0 or more, got \"abc\"",
                     "line 8: unknown axis \"Mouse Z\"",
                     "line 9: \"click\" needs the name of a UI object",
                     "line 10: \"press\" needs one key",
                     "line 11: bad number \"0.5x\"",
                     "line 12: \"click_at\" needs X and Y in pixels and maybe a pointer id",
                     "line 13: bad screen position \"5\" \"nan\"",
                     "line 14: bad pointer id \"-1\" (a whole number from 0 to 1000)",
                     "line 15: \"touch_up\" needs a finger id",
                     "line 16: \"screen\" needs a width and a height from 1 to 16384, got \"0\" \"720\"",
                 }));

  const auto missing = engine::load_input_script("/nonexistent/replay.txt");
  ASSERT_EQ(missing.errors.size(), 1U);
  EXPECT_EQ(missing.errors[0].line, 0);
}

// A wrong file read as a script must not flood the terminal: twenty errors, then a count; what
// it echoes is short and valid UTF-8, whatever bytes the file holds.
TEST(InputScript, ErrorsAreBoundedAndEchoShortEscapedText) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "jump\n";
  const auto flood = engine::parse_input_script(text);
  // Twenty errors are kept and one closing entry counts the rest: 1000 - 20 = 980.
  ASSERT_EQ(flood.errors.size(), 21U);
  EXPECT_EQ(flood.errors[19].to_string(), "line 20: unknown command \"jump\"");
  EXPECT_EQ(flood.errors[20].to_string(), "and 980 more errors");

  const std::string twenty_errors = [] {
    std::string t;
    for (int i = 0; i < 20; ++i) t += "jump\n";
    return t;
  }();
  EXPECT_EQ(engine::parse_input_script(twenty_errors).errors.size(), 20U) << "no count when nothing is left out";

  struct Case {
    std::string line;
    std::string message;
  };
  // An echo stops after 80 characters and gets dots outside the quotes, but exactly 80 get none.
  // Bytes outside ASCII are written as \x codes, even where they form valid UTF-8, and quotes get
  // a backslash so the message stays unambiguous.
  const std::vector<Case> cases = {
      {"press " + std::string(100000, 'k'), "line 1: unknown key \"" + std::string(80, 'k') + "\"..."},
      {"press " + std::string(80, 'k'), "line 1: unknown key \"" + std::string(80, 'k') + "\""},
      {"press K\xc3\xa9\xff", "line 1: unknown key \"K\\xc3\\xa9\\xff\""},
      {"wait \"1\"", "line 1: \"wait\" needs a time of 0 or more, got \"\\\"1\\\"\""},
  };
  for (const Case& c : cases) {
    const auto parsed = engine::parse_input_script(c.line);
    ASSERT_EQ(parsed.errors.size(), 1U) << c.message;
    EXPECT_EQ(parsed.errors[0].to_string(), c.message);
  }

  const auto marked = engine::parse_input_script("\xEF\xBB\xBFwait 1\npress W\n");
  EXPECT_TRUE(marked.ok()) << marked.errors[0].to_string();
  // The wait moves the script's time without adding an event, and the press is a single event
  // although it also implies a release.
  EXPECT_EQ(marked.script.events.size(), 1U);
  const auto marked_late = engine::parse_input_script("wait 1\n\xEF\xBB\xBFpress W\n");
  EXPECT_FALSE(marked_late.ok()) << "only a mark at the very start is skipped";
}

// Fingers stay down from `touch` to `touch_up`, the mouse listed first; a finger lifted in the
// frame it came down shows for that frame; presses at a position and the screen size arrive in
// their frame.
TEST(InputScript, TouchesAndPressesAtPositions) {
  const auto parsed = engine::parse_input_script(
      "touch 2 10 10\n"
      "wait 0.02\n"
      "touch 0 50.5 60\n"
      "pointer_down_at 50.5 60\n"
      "screen 800 600\n"
      "wait 0.02\n"
      "touch 2 12 10\n"
      "touch 3 1 1\n"
      "touch_up 3\n"
      "click_at 7 8 3\n"
      "wait 0.02\n"
      "touch_cancel 2\n"
      "touch_up 0\n"
      "wait 0.02\n");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().to_string();
  engine::ScriptInputBackend replay(parsed.script);
  // Writes each finger as its id, "@" and the whole part of its x, with an "x" behind a cancelled
  // one, so 50.5 shows as 0@50.
  const auto fingers = [](const engine::InputFrame& f) {
    std::string out;
    for (const engine::RawTouch& t : f.touches) {
      out += std::to_string(t.finger_id) + "@" + std::to_string(static_cast<int>(t.position.x)) + (t.cancelled ? "x " : " ");
    }
    return out;
  };
  std::vector<engine::InputFrame> frames(5);
  // Frame i is polled at 0.02 * i, so the four waits put their commands in frames 0 to 3 and leave
  // frame 4 empty. Each frame starts out blank, so fingers still down have to be written again by
  // the backend.
  for (std::size_t i = 0; i < frames.size(); ++i) replay.poll(frames[i], 0.02 * static_cast<double>(i));
  EXPECT_EQ(fingers(frames[0]), "2@10 ");
  EXPECT_EQ(fingers(frames[1]), "0@50 2@10 ");
  EXPECT_EQ(fingers(frames[2]), "0@50 2@12 3@1 ");
  // A cancelled finger shows once more with its flag set, while finger 0, lifted in the same
  // frame, is already gone.
  EXPECT_EQ(fingers(frames[3]), "2@12x ");
  EXPECT_EQ(fingers(frames[4]), "");
  EXPECT_FALSE(frames[0].screen_size);
  EXPECT_EQ(frames[1].screen_size, Vec2(800.0F, 600.0F));
  // The size was given once, in frame 1, and is repeated in later frames; before that it is unset.
  EXPECT_EQ(frames[4].screen_size, Vec2(800.0F, 600.0F));
  ASSERT_EQ(frames[1].pointer_events.size(), 1U);
  EXPECT_EQ(frames[1].pointer_events[0].action, engine::PointerAction::down);
  EXPECT_EQ(frames[1].pointer_events[0].position, Vec2(50.5F, 60.0F));
  EXPECT_TRUE(frames[1].pointer_events[0].target.empty());
  ASSERT_EQ(frames[2].pointer_events.size(), 1U);
  EXPECT_EQ(frames[2].pointer_events[0].action, engine::PointerAction::click);
  EXPECT_EQ(frames[2].pointer_events[0].pointer_id, 3);
}

TEST(InputScript, ReplaysHoldPressAndWaitAtFixedFrames) {
  // Commands, keys and axis names are written in mixed case here on purpose, since a script is
  // read without regard to case.
  const char* text =
      "HOLD space 0.1   # does not block\n"
      "press w\n"
      "wait 0.04\n"
      "press W\n"
      "press W\n"
      "wait 0.5\n"
      "Down keypad8\n"
      "axis mouse x 10\n"
      "wait 0.1\n"
      "up Keypad8\n";
  // Waits alone make up the length: 0.04 + 0.5 + 0.1 = 0.64. The hold of 0.1 runs beside them and
  // adds nothing.
  EXPECT_DOUBLE_EQ(engine::parse_input_script(text).script.duration(), 0.64);

  support::TestWorld t;
  engine::World& world = t.world;
  const engine::ScriptInputBackend* script = &t.script(text);
  std::string space;
  std::string w_pressed;
  std::vector<int> keypad_frames;
  for (int frame = 0; frame < 40; ++frame) {
    world.run_physics_steps(1);
    const Input& in = world.input();
    space += in.key_held(Key::space) ? '#' : '.';
    // P marks the frame of the press edge, # a frame held without one and a dot a frame with the
    // key up.
    w_pressed += in.key_pressed(Key::w) ? 'P' : (in.key_held(Key::w) ? '#' : '.');
    if (in.key_held(Key::keypad8)) keypad_frames.push_back(frame);
    if (frame == 27) {
      // The axis command gives 10 pixels, which the mouse scale of 0.1 turns into 1.
      EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1.0F);
    }
  }
  // Space: five frames of 0.02 s. W: pressed at 0, again at 0.04, and the back-to-back press
  // waits for a frame with W up in between.
  EXPECT_EQ(space, std::string("#####") + std::string(35, '.'));
  EXPECT_EQ(w_pressed.substr(0, 8), "P.P.P...");
  // Down at 0.54 s (frame 27), up at 0.64 s (frame 32).
  EXPECT_EQ(keypad_frames, (std::vector<int>{27, 28, 29, 30, 31}));
  EXPECT_TRUE(script->finished());
}

}  // namespace

namespace {

TEST(InputScript, ExtraCommandsAreCheckedAndArriveInTheirFrame) {
  // The check gets what follows the command's name and returns an error message, or nullopt to
  // accept the line. A refusal is reported with the line number in front.
  const std::vector<engine::ScriptCommand> extra{
      {"ad", [](std::string_view args) -> std::optional<std::string> {
         if (args.empty()) return "\"ad\": needs what to do";
         return std::nullopt;
       }}};
  const auto refused = engine::parse_input_script("ad\nboom now\n", extra);
  ASSERT_EQ(refused.errors.size(), 2U);
  EXPECT_EQ(refused.errors[0].to_string(), "line 1: \"ad\": needs what to do");
  EXPECT_EQ(refused.errors[1].to_string(), "line 2: unknown command \"boom\"");
  EXPECT_FALSE(engine::parse_input_script("ad fill banner\n").ok()) << "unknown without the extension";

  const auto parsed = engine::parse_input_script("wait 0.1\nAD fail banner No fill\nad watch\n", extra);
  ASSERT_TRUE(parsed.ok());
  engine::World world;
  world.input().set_backend(std::make_unique<engine::ScriptInputBackend>(parsed.script));
  std::vector<std::pair<int, std::string>> seen;
  // Ten frames are watched although the commands are due in frame 5 (0.1 / 0.02), so one that
  // arrived early, late or twice would show up in the list.
  for (int frame = 0; frame < 10; ++frame) {
    world.run_physics_steps(1);
    for (const std::string& c : world.input().commands()) seen.emplace_back(frame, c);
  }
  // The name arrives in lower case while its arguments keep theirs, and two commands of the same
  // moment stay in script order.
  const std::vector<std::pair<int, std::string>> expected{{5, "ad fail banner No fill"}, {5, "ad watch"}};
  EXPECT_EQ(seen, expected);
}

// A command that takes time: "walk S" holds W for S seconds, and notes every frame it is given.
class Walker final : public engine::ScriptRunner {
 public:
  // Called once per frame with the seconds since the command began. Returning false asks for
  // another frame and keeps the keys set here; returning true ends the command, and in that last
  // frame W is left up.
  bool run(std::string_view line, double seconds, std::bitset<engine::kKeyCount>& keys) override {
    calls.emplace_back(line, seconds);
    // The tolerance matters because frame times are floating point: 0.1 s could come out a hair
    // short and cost an extra frame. The dereference relies on kWalk having refused lines that do
    // not end in a number.
    if (seconds + 1e-9 >= *engine::script_number(engine::script_words(line).back())) return true;
    keys.set(static_cast<std::size_t>(Key::w));
    return false;
  }
  // Every call in order, including the one that returns true.
  std::vector<std::pair<std::string, double>> calls;
};

// The closing true makes this a timed command, handed to a runner instead of being delivered with
// the frame's commands.
const std::vector<engine::ScriptCommand> kWalk{{"walk",
                                                [](std::string_view args) -> std::optional<std::string> {
                                                  const auto words = engine::script_words(args);
                                                  // Exactly one word is accepted, and it has to be a
                                                  // number, which is what Walker::run later reads
                                                  // back.
                                                  if (words.size() == 1 && engine::script_number(words[0])) return std::nullopt;
                                                  return "\"walk\" needs a time";
                                                },
                                                true}};

// The script's time stands still while a timed command runs: what follows it comes from the
// moment it is done, and its keys are held only until then. Without a runner for its name it
// ends at once. Either way it never reaches Input::commands().
TEST(InputScript, ATimedCommandHoldsTheScriptsTimeUntilItsRunnerIsDone) {
  const auto parsed = engine::parse_input_script(
      "wait 0.04\nWalk 0.1\npress Space\nwait 0.08\npress Space\nwait 0.04\n", kWalk);
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().to_string();
  EXPECT_DOUBLE_EQ(parsed.script.length, 0.16) << "a timed command counts as no time";
  struct Case {
    const char* runner_for;
    std::string walking;
    std::string space;
    std::string finished;
  };
  // With its runner, the walk starts at 0.04 s (frame 2) and is done 0.1 s later in frame 7, where
  // the first Space falls; 0.08 s on is frame 11, and 0.04 s more ends the script in frame 13.
  // With a runner under another name, the walk takes no time, so the same steps fall in frames 2,
  // 6 and 8.
  const std::vector<Case> cases = {
      {"walk", "..#####.........", ".......P...P....", ".............fff"},
      {"run", "................", "..P...P.........", "........ffffffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runner_for);
    // Declared before replay and so destroyed after it, because replay is given its address.
    Walker walker;
    engine::ScriptInputBackend replay(parsed.script);
    replay.set_runner(c.runner_for, &walker);
    std::string walking;
    std::string space;
    std::string finished;
    for (int i = 0; i < 16; ++i) {
      engine::InputFrame frame;
      replay.poll(frame, 0.02 * i);
      walking += frame.keys.test(static_cast<std::size_t>(Key::w)) ? '#' : '.';
      space += frame.keys.test(static_cast<std::size_t>(Key::space)) ? 'P' : '.';
      finished += replay.finished() ? 'f' : '.';
      EXPECT_TRUE(frame.commands.empty()) << "frame " << i;
    }
    EXPECT_EQ(walking, c.walking);
    EXPECT_EQ(space, c.space);
    EXPECT_EQ(finished, c.finished);
    // From its first frame to the one it is done in; none without its runner.
    ASSERT_EQ(walker.calls.size(), c.walking.find('#') == std::string::npos ? 0U : 6U);
    for (std::size_t i = 0; i < walker.calls.size(); ++i) {
      // The runner gets the whole line with the name in lower case, although the script spells it
      // "Walk".
      EXPECT_EQ(walker.calls[i].first, "walk 0.1");
      // Seconds count from the command's own start, not the script's, so the first call gets 0.
      EXPECT_NEAR(walker.calls[i].second, 0.02 * static_cast<double>(i), 1e-9);
    }
  }

  // The middle line is valid and must add no error, so the numbers reported are 1 and 3.
  const auto refused = engine::parse_input_script("walk\nwalk 1\nwalk soon\n", kWalk);
  ASSERT_EQ(refused.errors.size(), 2U);
  EXPECT_EQ(refused.errors[0].to_string(), "line 1: \"walk\" needs a time");
  EXPECT_EQ(refused.errors[1].to_string(), "line 3: \"walk\" needs a time");
}

TEST(InputScript, PadCommandsAreCheckedWithTheirLines) {
  const auto result = engine::parse_input_script(
      "pad_press A\n"
      "pad_press Banana\n"
      "pad_hold Start 0\n"
      "pad_down\n"
      "right_stick 0.5\n"
      "right_stick 0.5 -1.5\n"
      "pad_trigger middle 0.5\n"
      "pad_trigger left -0.1\n"
      "pad_connect now\n"
      "pad_up dpadup\n");
  // The first and last lines of the script give no error: button names ignore case, and pad_up is
  // accepted for a button that was not put down.
  std::vector<std::string> got;
  for (const auto& e : result.errors) got.push_back(e.to_string());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "line 2: unknown gamepad button \"Banana\"",
                     "line 3: \"pad_hold\" needs a time above 0, got \"0\"",
                     "line 4: \"pad_down\" needs one gamepad button",
                     "line 5: \"right_stick\" needs an x and a y from -1 to 1",
                     "line 6: \"right_stick\" needs a value from -1 to 1, got \"-1.5\"",
                     "line 7: \"pad_trigger\" needs left or right and a value from 0 to 1",
                     "line 8: \"pad_trigger\" needs a value from 0 to 1, got \"-0.1\"",
                     "line 9: \"pad_connect\" takes nothing after it",
                 }));
}

TEST(InputScript, ReplaysPadButtonsSticksTriggersAndThePlug) {
  using engine::GamepadButton;
  // The waits split the run at frames 5, 10 and 15. The shoulder hold of 0.06 s covers frames 0 to
  // 2, and the second A press is put off to frame 2 so that it has an edge of its own.
  const char* text =
      "pad_hold RightShoulder 0.06\n"
      "pad_press A\n"
      "pad_press A\n"
      "wait 0.1\n"
      "right_stick -0.5 0.25\n"
      "pad_trigger left 0.75\n"
      "wait 0.1\n"
      "right_stick 0 0\n"
      "pad_trigger LEFT 0\n"
      "pad_connect\n"
      "pad_down B\n"
      "wait 0.1\n"
      "pad_disconnect\n";
  support::TestWorld t;
  const engine::ScriptInputBackend* script = &t.script(text);
  std::string shoulder;
  std::string a;
  std::string trigger;
  std::string connected;
  std::string b;
  std::vector<Vec2> sticks;
  for (int frame = 0; frame < 20; ++frame) {
    t.frame();
    const Input& in = t.world.input();
    shoulder += in.pad_held(GamepadButton::right_shoulder) ? '#' : '.';
    a += in.pad_pressed(GamepadButton::a) ? 'P' : (in.pad_held(GamepadButton::a) ? '#' : '.');
    // The script sets this trigger to 0.75, which is past half way and so reads as held.
    trigger += in.pad_held(GamepadButton::left_trigger) ? '#' : '.';
    connected += in.pad_connected() ? 'c' : '.';
    b += in.pad_held(GamepadButton::b) ? '#' : '.';
    sticks.push_back(in.right_stick());
  }
  EXPECT_EQ(shoulder, "###" + std::string(17, '.'));
  // Back-to-back presses of one button have a frame up between them.
  EXPECT_EQ(a.substr(0, 4), "P.P.");
  EXPECT_EQ(trigger, std::string(5, '.') + std::string(5, '#') + std::string(10, '.'));
  EXPECT_EQ(sticks[5], (Vec2{-0.5F, 0.25F}));
  EXPECT_EQ(sticks[11], Vec2{0.0F});
  // A pad in use counts as plugged in; pad_connect keeps it so until pad_disconnect.
  EXPECT_EQ(connected, "ccc.." + std::string(10, 'c') + std::string(5, '.'));
  // The script has no pad_up for B, so its release in frame 15 comes from pad_disconnect alone.
  EXPECT_EQ(b, std::string(10, '.') + std::string(5, '#') + std::string(5, '.')) << "pulled out, it lets go";
  EXPECT_TRUE(script->finished());
}

// Zero is refused as well as negative times, while 0.02, a single frame, is accepted.
TEST(InputScript, AHoldOfNoTimeIsRefused) {
  for (const char* text : {"hold W 0\n", "hold W -1\n"}) {
    const auto parsed = engine::parse_input_script(text);
    ASSERT_EQ(parsed.errors.size(), 1U) << text;
    EXPECT_EQ(parsed.errors[0].line, 1);
  }
  EXPECT_TRUE(engine::parse_input_script("hold W 0.02\n").ok());
}

}  // namespace
