/*
 * Turns the raw state a backend writes each frame into what game code reads, and maps keys, pad
 * buttons and axes to and from their names. Constant tables drive the name lookups and the axis
 * readings. Input::begin_frame must run once per frame before any query: it saves the last frame's
 * keys, polls into a fresh frame, hands that raw frame to the history and the recorder, then
 * derives touches and pad buttons. Edges and touch phases come from comparing this frame with
 * state kept from the last one. Axis values are computed on demand and store nothing but the
 * unknown names already logged.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "engine/core/assert.h"
#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/input/input_history.h"
#include "engine/input/input_recorder.h"

namespace engine {
namespace {

struct KeyName {
  Key key;
  std::string_view name;
};

// The first row of a key is its own name; later rows for the same key are aliases.
constexpr std::array kKeyNames{
    KeyName{Key::a, "A"}, KeyName{Key::b, "B"}, KeyName{Key::c, "C"}, KeyName{Key::d, "D"},
    KeyName{Key::e, "E"}, KeyName{Key::f, "F"}, KeyName{Key::g, "G"}, KeyName{Key::h, "H"},
    KeyName{Key::i, "I"}, KeyName{Key::j, "J"}, KeyName{Key::k, "K"}, KeyName{Key::l, "L"},
    KeyName{Key::m, "M"}, KeyName{Key::n, "N"}, KeyName{Key::o, "O"}, KeyName{Key::p, "P"},
    KeyName{Key::q, "Q"}, KeyName{Key::r, "R"}, KeyName{Key::s, "S"}, KeyName{Key::t, "T"},
    KeyName{Key::u, "U"}, KeyName{Key::v, "V"}, KeyName{Key::w, "W"}, KeyName{Key::x, "X"},
    KeyName{Key::y, "Y"}, KeyName{Key::z, "Z"},
    KeyName{Key::digit0, "0"}, KeyName{Key::digit1, "1"}, KeyName{Key::digit2, "2"},
    KeyName{Key::digit3, "3"}, KeyName{Key::digit4, "4"}, KeyName{Key::digit5, "5"},
    KeyName{Key::digit6, "6"}, KeyName{Key::digit7, "7"}, KeyName{Key::digit8, "8"},
    KeyName{Key::digit9, "9"},
    KeyName{Key::keypad0, "Keypad0"}, KeyName{Key::keypad1, "Keypad1"}, KeyName{Key::keypad2, "Keypad2"},
    KeyName{Key::keypad3, "Keypad3"}, KeyName{Key::keypad4, "Keypad4"}, KeyName{Key::keypad5, "Keypad5"},
    KeyName{Key::keypad6, "Keypad6"}, KeyName{Key::keypad7, "Keypad7"}, KeyName{Key::keypad8, "Keypad8"},
    KeyName{Key::keypad9, "Keypad9"},
    KeyName{Key::space, "Space"}, KeyName{Key::return_key, "Return"}, KeyName{Key::escape, "Escape"},
    KeyName{Key::tab, "Tab"}, KeyName{Key::backspace, "Backspace"},
    KeyName{Key::up, "Up"}, KeyName{Key::down, "Down"}, KeyName{Key::left, "Left"}, KeyName{Key::right, "Right"},
    KeyName{Key::left_shift, "LeftShift"}, KeyName{Key::right_shift, "RightShift"},
    KeyName{Key::left_control, "LeftControl"}, KeyName{Key::right_control, "RightControl"},
    KeyName{Key::left_alt, "LeftAlt"}, KeyName{Key::right_alt, "RightAlt"},
    KeyName{Key::f1, "F1"}, KeyName{Key::f2, "F2"}, KeyName{Key::f3, "F3"}, KeyName{Key::f4, "F4"},
    KeyName{Key::return_key, "Enter"}, KeyName{Key::escape, "Esc"},
    KeyName{Key::up, "UpArrow"}, KeyName{Key::down, "DownArrow"},
    KeyName{Key::left, "LeftArrow"}, KeyName{Key::right, "RightArrow"},
};

/// How an axis reads: keys for -1 / +1, and a scale and clamp for the device value behind it.
struct AxisBinding {
  Axis axis;
  std::string_view name;
  // Empty for an axis without keys, which then reads its device value alone.
  std::optional<Key> negative;
  std::optional<Key> positive;
  // Applied before the clamp, so the clamp limits the scaled value.
  float device_scale;
  bool clamp_device;
};

constexpr float kMouseSensitivity = 0.1F;

// Rows are indexed by the numeric value of Axis, so a new axis needs its row at the matching
// place.
constexpr std::array kAxisBindings{
    AxisBinding{Axis::horizontal, "Horizontal", Key::left, Key::right, 1.0F, true},
    AxisBinding{Axis::vertical, "Vertical", Key::down, Key::up, 1.0F, true},
    AxisBinding{Axis::mouse_x, "Mouse X", std::nullopt, std::nullopt, kMouseSensitivity, false},
    AxisBinding{Axis::mouse_y, "Mouse Y", std::nullopt, std::nullopt, kMouseSensitivity, false},
};

static_assert(kAxisBindings.size() == kAxisCount);
static_assert([] {
  for (std::size_t i = 0; i < kAxisBindings.size(); ++i) {
    if (kAxisBindings[i].axis != static_cast<Axis>(i)) return false;
  }
  return true;
}(), "the binding table follows the order of Axis");

// A name's position is its button's enum value, in both lookup directions. Too many names fail to
// compile, but too few would leave empty strings at the end.
constexpr std::array<std::string_view, kGamepadButtonCount> kGamepadButtonNames{
    "A",         "B",          "X",           "Y",        "Back",      "Guide",
    "Start",     "LeftStick",  "RightStick",  "LeftShoulder", "RightShoulder",
    "DpadUp",    "DpadDown",   "DpadLeft",    "DpadRight",   "LeftTrigger", "RightTrigger",
};

bool equal_ignore_case(std::string_view a, std::string_view b) {
  return compat::ranges::equal(a, b, [](char x, char y) {
    // std::tolower is undefined for negative values other than EOF, so a plain char has to go
    // through unsigned char first.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Requires a real axis: Axis::count would index past the table.
const AxisBinding& binding(Axis axis) { return kAxisBindings[static_cast<std::size_t>(axis)]; }

// Returns null when the finger is not listed. The pointer goes into `touches`, so it holds only
// until that vector changes.
const RawTouch* find_touch(const std::vector<RawTouch>& touches, int finger_id) {
  const auto it = compat::ranges::find(touches, finger_id, &RawTouch::finger_id);
  return it == touches.end() ? nullptr : &*it;
}

}  // namespace

// The search stops at the first match, so return_key gives "Return" even though "Enter" also
// parses to it. A key with no row gives "?".
std::string_view key_name(Key key) {
  const auto it = compat::ranges::find(kKeyNames, key, &KeyName::key);
  return it == kKeyNames.end() ? std::string_view{"?"} : it->name;
}

std::string_view gamepad_button_name(GamepadButton button) {
  const auto i = static_cast<std::size_t>(button);
  return i < kGamepadButtonNames.size() ? kGamepadButtonNames[i] : std::string_view{"?"};
}

std::optional<GamepadButton> gamepad_button_from_name(std::string_view name) {
  const auto it = compat::ranges::find_if(kGamepadButtonNames, [&](std::string_view n) { return equal_ignore_case(n, name); });
  if (it == kGamepadButtonNames.end()) return std::nullopt;
  return static_cast<GamepadButton>(std::distance(kGamepadButtonNames.begin(), it));
}

std::optional<Key> key_from_name(std::string_view name) {
  const auto it = compat::ranges::find_if(kKeyNames, [&](const KeyName& k) { return equal_ignore_case(k.name, name); });
  if (it == kKeyNames.end()) return std::nullopt;
  return it->key;
}

std::string_view axis_name(Axis axis) { return binding(axis).name; }

std::optional<Axis> axis_from_name(std::string_view name, bool ignore_case) {
  for (const AxisBinding& b : kAxisBindings) {
    if (ignore_case ? equal_ignore_case(b.name, name) : b.name == name) return b.axis;
  }
  return std::nullopt;
}

Input::Input(Log* log) : log_(log), history_(std::make_unique<InputHistory>(log)) {}

// Defined here because destroying the unique_ptr to InputHistory needs the complete type, which
// the header only forward-declares.
Input::~Input() = default;

void Input::begin_frame(double unscaled_time) {
  // Must come before the frame is reset; otherwise a held key would count as newly pressed every
  // frame.
  previous_keys_ = frame_.keys;
  // Without a backend the frame stays empty, so keys held until then read as released once.
  frame_ = InputFrame{};
  if (backend_) backend_->poll(frame_, unscaled_time);
  history_->record(frame_, unscaled_time);
  if (recorder_ != nullptr) recorder_->record(frame_, unscaled_time);
  update_touches();
  update_pad();
}

// Last frame's buttons are taken from pad_, not from the raw frame, so a trigger pull makes one
// press. With readings 0.4, 0.6, 0.7 the trigger is held in the last two frames but pressed only
// in the second; exactly 0.5 is not held.
void Input::update_pad() {
  previous_pad_ = pad_;
  pad_ = frame_.pad_buttons;
  // A value that is not a number is no pull.
  if (frame_.left_trigger > kTriggerPressed) pad_.set(index(GamepadButton::left_trigger));
  if (frame_.right_trigger > kTriggerPressed) pad_.set(index(GamepadButton::right_trigger));
}

// Matches fingers by id against the last frame. A finger first seen at (10, 10) began; at (14, 10)
// it moved by (4, 0); once missing from the frame it is reported ended at (14, 10) with no
// movement.
void Input::update_touches() {
  touches_.clear();
  for (const RawTouch& raw : frame_.touches) {
    const RawTouch* before = find_touch(previous_touches_, raw.finger_id);
    Touch t{raw.finger_id, raw.position, Vec2{0.0F}, TouchPhase::began};
    if (before != nullptr) t.delta_position = raw.position - before->position;
    // Cancelling outranks the other phases, even for a finger never seen before, and keeps any
    // movement computed above.
    if (raw.cancelled) {
      t.phase = TouchPhase::cancelled;
    } else if (before != nullptr) {
      t.phase = t.delta_position == Vec2{0.0F} ? TouchPhase::stationary : TouchPhase::moved;
    }
    touches_.push_back(t);
  }
  // Cancelled fingers were never kept in previous_touches_, so no ended touch follows a cancelled
  // one.
  for (const RawTouch& before : previous_touches_) {
    if (find_touch(frame_.touches, before.finger_id) == nullptr) {
      touches_.push_back({before.finger_id, before.position, Vec2{0.0F}, TouchPhase::ended});
    }
  }
  // A cancelled finger is gone: if the backend still lists it next frame it begins anew.
  previous_touches_.clear();
  // Runs last, since both loops above still compare with the previous frame's fingers.
  compat::ranges::copy_if(frame_.touches, std::back_inserter(previous_touches_),
                       [](const RawTouch& t) { return !t.cancelled; });
}

// With the right key held and the stick at 0.4 this gives 1; with both keys held the keys cancel
// to 0 and the stick's 0.4 wins. Right key against a stick at -1 is a tie, so the key's +1 stands.
float Input::axis(Axis axis) const {
  const AxisBinding& b = binding(axis);
  float keys = 0.0F;
  if (b.positive && key_held(*b.positive)) keys += 1.0F;
  if (b.negative && key_held(*b.negative)) keys -= 1.0F;
  const float device = device_axis(axis);
  return std::abs(device) > std::abs(keys) ? device : keys;
}

float Input::device_axis(Axis axis) const {
  const AxisBinding& b = binding(axis);
  float device = frame_.axis(axis);
  // Checked before the clamp, which would let NaN through and turn infinity into full deflection.
  if (!std::isfinite(device)) return 0.0F;
  device *= b.device_scale;
  return b.clamp_device ? std::clamp(device, -1.0F, 1.0F) : device;
}

float Input::axis(std::string_view name) const {
  if (const auto a = axis_from_name(name)) return axis(*a);
  // emplace reports true only on the first insertion, which limits the warning to one per name.
  // Without a log the name is not remembered.
  if (log_ != nullptr && unknown_axes_logged_.emplace(name).second) {
    log_->warn("Input: unknown axis " + quoted_for_log(name) + " reads 0");
  }
  return 0.0F;
}

// The reference points into a list rebuilt by each begin_frame, so copy the touch to keep it
// longer.
const Touch& Input::touch(int i) const {
  ENGINE_ASSERT(i >= 0 && i < touch_count());
  return touches_[static_cast<std::size_t>(i)];
}

}  // namespace engine
