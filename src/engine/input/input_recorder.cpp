/*
 * Turns polled input frames into script text by writing differences. `record` compares a frame
 * with the state kept from the one before and writes lines for what changed; presses and commands
 * have no such state and are written as they come. Command lines go through `line`, which first
 * writes the wait that brings the script's time up to the frame, and `finish` adds the last wait.
 * The stored state must hold the value as written, not the raw one, or unchanged values would be
 * written again.
 */
#include "engine/input/input_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/core/compat.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Enough digits that the parser reads back the very same number.
std::string exact(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

// A float needs nine significant digits to survive the trip through text: 0.1F is written as
// 0.100000001, which the parser reads as a double and narrows to the same float.
std::string exact(float value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.9g", static_cast<double>(value));
  return text.data();
}

// The parser's limits per axis (input_script.h): a stick's deflection, a pointer's pixels.
float clamp_axis(Axis axis, float value) {
  // Must stay equal to the parser's `axis_limit`; a value beyond it would make the replay refuse
  // the line.
  const float limit = axis == Axis::horizontal || axis == Axis::vertical ? 1.0F : 10000.0F;
  return std::clamp(value, -limit, limit);
}

// A pad value within the parser's limits; a value that is not a number reads as rest.
float fit(float value, float low) { return std::isfinite(value) ? std::clamp(value, low, 1.0F) : 0.0F; }

// A name the script's line would read back unchanged: one line, no comment, no outer spaces.
bool fits_a_line(const std::string& name) {
  // The parser cuts a line at `#` and trims its ends, so a button named `Slot #2` would come back
  // as `Slot`.
  return !name.empty() && name.find_first_of("#\r\n") == std::string::npos && name.front() != ' ' &&
         name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}

const char* pointer_command(PointerAction action) {
  switch (action) {
    case PointerAction::down: return "pointer_down";
    case PointerAction::up: return "pointer_up";
    case PointerAction::click: return "click";
  }
  return "click";
}

std::string position(const Vec2& at) { return exact(at.x) + " " + exact(at.y); }

const RawTouch* find_finger(const std::vector<RawTouch>& touches, int finger_id) {
  const auto it = compat::ranges::find_if(touches, [finger_id](const RawTouch& t) { return t.finger_id == finger_id; });
  return it == touches.end() ? nullptr : &*it;
}

}  // namespace

void InputRecorder::record(const InputFrame& frame, double unscaled_time) {
  // The first frame is the script's time zero: frames polled at 12.5 and 12.75 are recorded at 0
  // and 0.25.
  if (!start_) start_ = unscaled_time;
  last_ = unscaled_time - *start_;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (frame.keys.test(k) == keys_.test(k)) continue;
    line(last_, std::string(frame.keys.test(k) ? "down " : "up ") + std::string(key_name(static_cast<Key>(k))));
  }
  keys_ = frame.keys;
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    const auto axis = static_cast<Axis>(a);
    // Compared after clamping, so a mouse axis at 12000 and then 15000 counts as 10000 both times
    // and writes one line.
    const float value = clamp_axis(axis, frame.axes[a]);
    if (value == axes_[a]) continue;
    axes_[a] = value;
    line(last_, "axis " + std::string(axis_name(axis)) + " " + exact(value));
  }
  record_pad(frame);
  record_screen(frame.screen_size);
  // Fingers first: a press lands on what the touch of its frame sees.
  record_touches(frame.touches);
  for (const PointerEvent& p : frame.pointer_events) record_pointer(p);
  for (const std::string& command : frame.commands) {
    if (fits_a_line(command)) line(last_, command);
  }
}

void InputRecorder::record_pointer(const PointerEvent& p) {
  const std::string command = pointer_command(p.action);
  if (p.target.empty()) {
    // Id 0 is left out because the parser takes it for a missing id.
    const std::string id = p.pointer_id != 0 ? " " + std::to_string(p.pointer_id) : "";
    return line(last_, command + "_at " + position(p.position) + id);
  }
  if (!fits_a_line(p.target)) return skipped("named presses whose name cannot stand on a script line");
  line(last_, command + " " + p.target);
}

void InputRecorder::record_touches(const std::vector<RawTouch>& touches) {
  // A finger cancelled last frame is not in `touches_`, so it gets no `touch_up` on top of its
  // cancel.
  for (const RawTouch& before : touches_) {
    if (find_finger(touches, before.finger_id) == nullptr) line(last_, "touch_up " + std::to_string(before.finger_id));
  }
  for (const RawTouch& t : touches) {
    const RawTouch* before = find_finger(touches_, t.finger_id);
    const std::string id = std::to_string(t.finger_id);
    if (before == nullptr || before->position != t.position) line(last_, "touch " + id + " " + position(t.position));
    // After the `touch` line, since a cancel on replay only marks a finger that is already down.
    if (t.cancelled) line(last_, "touch_cancel " + id);
  }
  touches_.clear();
  compat::ranges::copy_if(touches, std::back_inserter(touches_), [](const RawTouch& t) { return !t.cancelled; });
}

void InputRecorder::record_screen(const std::optional<Vec2>& size) {
  if (!size || size == screen_) return;
  screen_ = size;
  line(last_, "screen " + position(*size));
}

void InputRecorder::record_pad(const InputFrame& frame) {
  // Written before buttons and sticks: a `pad_disconnect` on replay clears the held pad state, so
  // it must not come after values of the same frame.
  if (frame.pad_connected != pad_connected_) line(last_, frame.pad_connected ? "pad_connect" : "pad_disconnect");
  pad_connected_ = frame.pad_connected;
  for (std::size_t b = 0; b < kGamepadButtonCount; ++b) {
    if (frame.pad_buttons.test(b) == pad_buttons_.test(b)) continue;
    const std::string_view name = gamepad_button_name(static_cast<GamepadButton>(b));
    line(last_, std::string(frame.pad_buttons.test(b) ? "pad_down " : "pad_up ") + std::string(name));
  }
  pad_buttons_ = frame.pad_buttons;
  const Vec2 stick{fit(frame.right_stick.x, -1.0F), fit(frame.right_stick.y, -1.0F)};
  if (stick != right_stick_) line(last_, "right_stick " + exact(stick.x) + " " + exact(stick.y));
  right_stick_ = stick;
  record_trigger("left", frame.left_trigger, left_trigger_);
  record_trigger("right", frame.right_trigger, right_trigger_);
}

void InputRecorder::record_trigger(const char* side, float value, float& recorded) {
  const float pull = fit(value, 0.0F);
  if (pull != recorded) line(last_, std::string("pad_trigger ") + side + " " + exact(pull));
  recorded = pull;
}

void InputRecorder::line(double time, const std::string& text) {
  if (time > written_) {
    const double wait = time - written_;
    out_ << "wait " << exact(wait) << "\n";
    // Adds the wait as the parser will instead of taking over `time`, so rounding errors do not
    // pile up: the next wait is measured from where the replay really stands.
    written_ += wait;
  }
  out_ << text << "\n";
}

bool InputRecorder::finish() {
  if (last_ > written_) {
    const double wait = last_ - written_;
    out_ << "wait " << exact(wait) << "\n";
    // Moved on here too, so recording can go on afterwards without counting this wait twice.
    written_ += wait;
  }
  out_.flush();
  return static_cast<bool>(out_);
}

void InputRecorder::skipped(const char* what) {
  if (skipped_logged_ || log_ == nullptr) return;
  skipped_logged_ = true;
  log_->warn(std::string("Recorder: ") + what + " have no script form and are not recorded");
}

}  // namespace engine
