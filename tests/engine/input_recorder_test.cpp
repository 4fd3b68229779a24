#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"

namespace {

using engine::Axis;
using engine::InputFrame;
using engine::Key;
using engine::PointerAction;
using engine::PointerEvent;

PointerEvent named(PointerAction action, const std::string& target) {
  PointerEvent p;
  p.action = action;
  p.target = target;
  return p;
}

std::string at(const engine::Vec2& v) {
  // Nine digits: a float exactly.
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.9g,%.9g", static_cast<double>(v.x), static_cast<double>(v.y));
  return text.data();
}

PointerEvent at_position(PointerAction action, int id, const engine::Vec2& position) {
  PointerEvent p;
  p.action = action;
  p.pointer_id = id;
  p.position = position;
  return p;
}

// What a script can carry of a frame.
std::string scripted_part(const InputFrame& f) {
  std::string out = f.keys.to_string();
  for (float a : f.axes) out += " " + std::to_string(a);
  for (const PointerEvent& p : f.pointer_events) {
    out += " p" + std::to_string(static_cast<int>(p.action)) + p.target;
    if (p.target.empty()) out += "@" + std::to_string(p.pointer_id) + ":" + at(p.position);
  }
  for (const engine::RawTouch& t : f.touches) {
    out += " t" + std::to_string(t.finger_id) + ":" + at(t.position) + (t.cancelled ? "x" : "");
  }
  if (f.screen_size) out += " s" + at(*f.screen_size);
  for (const std::string& c : f.commands) out += " c" + c;
  out += " pad " + f.pad_buttons.to_string() + (f.pad_connected ? " on " : " off ") + std::to_string(f.right_stick.x) +
         " " + std::to_string(f.right_stick.y) + " " + std::to_string(f.left_trigger) + " " +
         std::to_string(f.right_trigger);
  return out;
}

TEST(InputRecorder, ARecordingReplaysTheSameFrames) {
  // Frames as a backend might deliver them: a one-frame press, a held key, stick and mouse values
  // that change, named presses, an extra command, a window's size that changes, presses at screen
  // positions with the mouse as a touch under them, two fingers (one moving, one taken away by
  // the system), and a named press whose name has no script form.
  std::vector<InputFrame> frames(12);
  for (int i = 0; i < 12; ++i) frames[i].screen_size = engine::Vec2{1280.0F, i < 9 ? 720.0F : 800.0F};
  const engine::Vec2 play{640.25F, 401.5F};
  frames[2].pointer_events = {at_position(PointerAction::down, 0, play)};
  for (int i = 2; i < 5; ++i) frames[i].touches.push_back({0, play + engine::Vec2{0.0F, 3.0F * static_cast<float>(i - 2)}, false});
  frames[4].pointer_events = {at_position(PointerAction::up, 0, play + engine::Vec2{0.0F, 6.0F})};
  frames[7].pointer_events = {at_position(PointerAction::click, 3, engine::Vec2{10.0F, 20.0F})};
  for (int i = 5; i < 11; ++i) frames[i].touches.push_back({2, engine::Vec2{100.0F + static_cast<float>(i), 50.0F}, false});
  for (int i = 6; i < 9; ++i) frames[i].touches.push_back({1, engine::Vec2{900.0F, 300.0F}, i == 8});
  frames[1].set_key(Key::space, true);
  for (int i = 2; i < 7; ++i) frames[i].set_key(Key::w, true);
  frames[3].set_key(Key::left, true);
  for (int i = 3; i < 9; ++i) frames[i].set_axis(Axis::horizontal, -0.123456789F);
  frames[5].set_axis(Axis::mouse_x, 25000.0F);  // beyond what a script may hold: clamped
  frames[4].pointer_events.push_back(named(PointerAction::click, "Panel/Play Button"));
  frames[6].pointer_events = {named(PointerAction::down, "Fire"), named(PointerAction::click, "Odd # name")};
  frames[8].pointer_events = {named(PointerAction::up, "Fire")};
  frames[8].commands = {"ad fill banner"};
  std::vector<InputFrame> expected = frames;
  expected[5].set_axis(Axis::mouse_x, 10000.0F);
  expected[6].pointer_events.pop_back();

  std::ostringstream text;
  engine::Log log;
  engine::InputRecorder recorder(text, &log);
  const double start = 3.5;  // the clock need not start at 0
  for (std::size_t i = 0; i < frames.size(); ++i) recorder.record(frames[i], start + 0.02 * static_cast<double>(i));
  ASSERT_TRUE(recorder.finish());
  EXPECT_TRUE(log.contains_part("not recorded"));

  const engine::ScriptCommand ad{"ad", [](std::string_view) { return std::optional<std::string>{}; }};
  engine::ScriptParseResult parsed = engine::parse_input_script(text.str(), {ad});
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().to_string() << "\n" << text.str();
  engine::ScriptInputBackend replay(std::move(parsed.script));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    InputFrame f;
    replay.poll(f, 0.02 * static_cast<double>(i));
    EXPECT_EQ(scripted_part(f), scripted_part(expected[i])) << text.str();
  }
  EXPECT_TRUE(replay.finished());
}

TEST(InputRecorder, AGamepadRunReplaysTheSameFrames) {
  using engine::GamepadButton;
  // A pad plugged in, buttons held and tapped, the right stick and both triggers moved, then
  // pulled out; a value beyond the script's limits is clamped, one that is not a number rests.
  std::vector<InputFrame> frames(10);
  for (int i = 1; i < 8; ++i) frames[i].pad_connected = true;
  for (int i = 2; i < 6; ++i) frames[i].set_pad_button(GamepadButton::left_shoulder, true);
  frames[3].set_pad_button(GamepadButton::a, true);
  for (int i = 3; i < 7; ++i) frames[i].right_stick = engine::Vec2{-0.987654321F, 0.5F};
  frames[5].right_stick = engine::Vec2{1.5F, std::numeric_limits<float>::quiet_NaN()};
  for (int i = 4; i < 8; ++i) frames[i].left_trigger = 0.333333333F;
  frames[6].right_trigger = 1.0F;
  std::vector<InputFrame> expected = frames;
  expected[5].right_stick = engine::Vec2{1.0F, 0.0F};

  std::ostringstream text;
  engine::InputRecorder recorder(text);
  for (std::size_t i = 0; i < frames.size(); ++i) recorder.record(frames[i], 0.02 * static_cast<double>(i));
  ASSERT_TRUE(recorder.finish());
  engine::ScriptParseResult parsed = engine::parse_input_script(text.str());
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front().to_string() << "\n" << text.str();
  engine::ScriptInputBackend replay(std::move(parsed.script));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    InputFrame f;
    replay.poll(f, 0.02 * static_cast<double>(i));
    EXPECT_EQ(scripted_part(f), scripted_part(expected[i])) << text.str();
  }
  EXPECT_TRUE(replay.finished());
}

}  // namespace
