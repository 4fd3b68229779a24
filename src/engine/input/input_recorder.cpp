#include "engine/input/input_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// Enough digits that the parser reads back the very same number.
std::string exact(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

std::string exact(float value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.9g", static_cast<double>(value));
  return text.data();
}

// The parser's limits per axis (input_script.h): a stick's deflection, a pointer's pixels.
float clamp_axis(Axis axis, float value) {
  const float limit = axis == Axis::horizontal || axis == Axis::vertical ? 1.0F : 10000.0F;
  return std::clamp(value, -limit, limit);
}

// A pad value within the parser's limits; a value that is not a number reads as rest.
float fit(float value, float low) { return std::isfinite(value) ? std::clamp(value, low, 1.0F) : 0.0F; }

// A name the script's line would read back unchanged: one line, no comment, no outer spaces.
bool fits_a_line(const std::string& name) {
  return !name.empty() && name.find_first_of("#\r\n") == std::string::npos && name.front() != ' ' &&
         name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}

const char* pointer_command(PointerAction action) {
  switch (action) {
    case PointerAction::down: return "pointer_down ";
    case PointerAction::up: return "pointer_up ";
    case PointerAction::click: return "click ";
  }
  return "click ";
}

}  // namespace

void InputRecorder::record(const InputFrame& frame, double unscaled_time) {
  if (!start_) start_ = unscaled_time;
  last_ = unscaled_time - *start_;
  for (std::size_t k = 0; k < kKeyCount; ++k) {
    if (frame.keys.test(k) == keys_.test(k)) continue;
    line(last_, std::string(frame.keys.test(k) ? "down " : "up ") + std::string(key_name(static_cast<Key>(k))));
  }
  keys_ = frame.keys;
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    const auto axis = static_cast<Axis>(a);
    const float value = clamp_axis(axis, frame.axes[a]);
    if (value == axes_[a]) continue;
    axes_[a] = value;
    line(last_, "axis " + std::string(axis_name(axis)) + " " + exact(value));
  }
  record_pad(frame);
  for (const PointerEvent& p : frame.pointer_events) {
    if (!fits_a_line(p.target)) {
      skipped("presses at a screen position");
      continue;
    }
    line(last_, pointer_command(p.action) + p.target);
  }
  for (const std::string& command : frame.commands) {
    if (fits_a_line(command)) line(last_, command);
  }
  if (!frame.touches.empty()) skipped("touches");
}

void InputRecorder::record_pad(const InputFrame& frame) {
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
    written_ += wait;
  }
  out_ << text << "\n";
}

bool InputRecorder::finish() {
  if (last_ > written_) {
    const double wait = last_ - written_;
    out_ << "wait " << exact(wait) << "\n";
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
