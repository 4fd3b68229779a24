#pragma once
// Keyboard, named axes, touches, pointer events and the gamepad of one world.
//
// Each frame `begin_frame` asks the backend (SDL2 in a window, a script headless, a hand-driven
// one in tests) to write the raw state of the frame into an `InputFrame`; `Input` then derives the
// edges (pressed / released this frame), the axis readings and the touch phases from it, so every
// backend behaves the same way.
//
// Screen coordinates (touches, pointer events, the pointer position) are pixels with the origin at
// the bottom-left corner of the screen and y pointing up.
//
// Axes (the binding table lives in input.cpp):
//   "Horizontal"  left / right arrow keys, or a gamepad stick's x
//   "Vertical"    down / up arrow keys, or a gamepad stick's y
//   "Mouse X"     pointer movement this frame in pixels × 0.1
//   "Mouse Y"     pointer movement this frame in pixels × 0.1
// Keys give exactly -1, 0 or +1 with no smoothing (the flight code compares against ±1 and 0);
// both keys of an axis held read 0. A backend value (a stick) is clamped to -1 ... 1; the axis
// reads whichever of the key value and the stick value has the larger magnitude, the key value on
// a tie. W, A, S, D are not bound to the axes: the game reads them as actions of their own.
//
// Gamepad: the buttons of every connected pad count together; a trigger counts as its button
// once pulled past half-way (`kTriggerPressed`). The left stick is `stick()` (and the axes), the
// right stick `right_stick()`; both arrive with the backend's dead zone applied.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Log;
class InputRecorder;
class InputHistory;

enum class Key : std::uint8_t {
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
  keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
  space, return_key, escape, tab, backspace,
  up, down, left, right,
  left_shift, right_shift, left_control, right_control, left_alt, right_alt,
  f1, f2, f3, f4,
  count  // values are stored in settings: append new keys just before this
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::count);

/// The key's name as scripts and logs spell it ("Space", "W", "Keypad8", "Up").
[[nodiscard]] std::string_view key_name(Key key);
/// Key by name, ignoring case; also takes the aliases "Enter", "Esc" and "UpArrow" etc.
[[nodiscard]] std::optional<Key> key_from_name(std::string_view name);

/// A gamepad's buttons, named after their place on a standard pad (south face button is `a`).
/// Triggers count as buttons once pulled past half-way. Values are stored in settings: append only.
enum class GamepadButton : std::uint8_t {
  a, b, x, y, back, guide, start, left_stick, right_stick, left_shoulder, right_shoulder,
  dpad_up, dpad_down, dpad_left, dpad_right, left_trigger, right_trigger,
  count
};
inline constexpr std::size_t kGamepadButtonCount = static_cast<std::size_t>(GamepadButton::count);

/// "A", "B", "Back", "LeftShoulder", "LeftTrigger", "DpadUp" ...
[[nodiscard]] std::string_view gamepad_button_name(GamepadButton button);
/// Button by name, ignoring case.
[[nodiscard]] std::optional<GamepadButton> gamepad_button_from_name(std::string_view name);

enum class Axis : std::uint8_t { horizontal, vertical, mouse_x, mouse_y, count };
inline constexpr std::size_t kAxisCount = static_cast<std::size_t>(Axis::count);

/// "Horizontal", "Vertical", "Mouse X", "Mouse Y".
[[nodiscard]] std::string_view axis_name(Axis axis);
/// Axis by its exact name; `ignore_case` is for hand-written scripts.
[[nodiscard]] std::optional<Axis> axis_from_name(std::string_view name, bool ignore_case = false);

enum class TouchPhase : std::uint8_t { began, moved, stationary, ended, cancelled };

/// A finger on the screen as the game sees it this frame.
struct Touch {
  int finger_id = 0;
  /// Pixels, origin bottom-left.
  Vec2 position{0.0F};
  /// Movement since the last frame in pixels; zero in the frame the touch began or ended.
  Vec2 delta_position{0.0F};
  TouchPhase phase = TouchPhase::began;
};

/// A finger as the backend reports it: down at a position, or taken away by the system.
struct RawTouch {
  int finger_id = 0;
  Vec2 position{0.0F};
  /// The system cancelled the touch (the window lost focus, a gesture took over).
  bool cancelled = false;
};

/// `click` is a press and its release in one.
enum class PointerAction : std::uint8_t { down, up, click };

/// A press, release or click for the UI. Either at a screen position, or, from a script, aimed at
/// the UI object with a given name (then `position` is unused).
struct PointerEvent {
  PointerAction action = PointerAction::down;
  /// 0 for the mouse; a finger's id for touches. A release belongs to the press of the same id.
  int pointer_id = 0;
  Vec2 position{0.0F};
  /// Non-empty: a named press or release (a name, or a path "Parent/Child").
  std::string target;
};

/// The raw state of one frame, written by the backend.
struct InputFrame {
  /// Keys down during this frame.
  std::bitset<kKeyCount> keys;
  /// Device values behind the axes: a stick's deflection for Horizontal / Vertical, the pointer
  /// movement this frame in pixels for Mouse X / Mouse Y.
  std::array<float, kAxisCount> axes{};
  /// Fingers down during this frame, in the backend's order.
  std::vector<RawTouch> touches;
  /// Presses and releases since the last frame, in the order they happened.
  std::vector<PointerEvent> pointer_events;
  /// Where the mouse hovers, if there is a mouse over the window.
  std::optional<Vec2> pointer_position;
  /// A gamepad's left stick, x right and y up, inside the unit circle; zero without a pad.
  Vec2 stick{0.0F};
  /// A gamepad's right stick, likewise.
  Vec2 right_stick{0.0F};
  /// Gamepad buttons down during this frame (a trigger may also show only as its value below).
  std::bitset<kGamepadButtonCount> pad_buttons;
  /// How far the triggers are pulled, 0 ... 1.
  float left_trigger = 0.0F;
  float right_trigger = 0.0F;
  /// A gamepad is plugged in.
  bool pad_connected = false;
  /// Script lines of commands that layers above the engine added (see input_script.h), due now.
  std::vector<std::string> commands;
  /// The screen's size in pixels, when the backend knows it (a window, or a script that says).
  std::optional<Vec2> screen_size;

  void set_key(Key key, bool down) { keys.set(static_cast<std::size_t>(key), down); }
  [[nodiscard]] bool key(Key key) const { return keys.test(static_cast<std::size_t>(key)); }
  void set_axis(Axis axis, float value) { axes[static_cast<std::size_t>(axis)] = value; }
  [[nodiscard]] float axis(Axis axis) const { return axes[static_cast<std::size_t>(axis)]; }
  void set_pad_button(GamepadButton button, bool down) { pad_buttons.set(static_cast<std::size_t>(button), down); }
  [[nodiscard]] bool pad_button(GamepadButton button) const { return pad_buttons.test(static_cast<std::size_t>(button)); }
};

/// Where input comes from: a window, a script, a test.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Writes the state of the frame starting at `unscaled_time` into `frame`, which arrives empty.
  virtual void poll(InputFrame& frame, double unscaled_time) = 0;
};

/// A backend driven by hand: `state` is handed out every frame as it stands; its pointer events are
/// handed out once. For tests and tools.
class ManualInputBackend final : public InputBackend {
 public:
  InputFrame state;

  void poll(InputFrame& frame, double /*unscaled_time*/) override {
    frame = state;
    state.pointer_events.clear();
    state.commands.clear();
  }
};

class Input {
 public:
  /// A trigger pulled further than this counts as its button held.
  static constexpr float kTriggerPressed = 0.5F;

  /// `log` (optional, must outlive this) receives the one-time line for an unknown axis name.
  explicit Input(Log* log = nullptr);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// Replaces the backend; null means no input at all.
  void set_backend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }
  [[nodiscard]] InputBackend* backend() const { return backend_.get(); }
  /// Receives every frame the backend writes, whichever backend it is; null stops recording.
  /// Must outlive its use.
  void set_recorder(InputRecorder* recorder) { recorder_ = recorder; }
  /// The whole run's input so far, kept from the first frame (input_history.h).
  [[nodiscard]] InputHistory& history() const { return *history_; }

  /// Called by the world at the start of each frame; polls the backend.
  void begin_frame(double unscaled_time);

  /// Down during this frame.
  [[nodiscard]] bool key_held(Key key) const { return frame_.key(key); }
  /// Went down this frame (up in the last one).
  [[nodiscard]] bool key_pressed(Key key) const { return frame_.key(key) && !previous_keys_.test(index(key)); }
  /// Went up this frame (down in the last one).
  [[nodiscard]] bool key_released(Key key) const { return !frame_.key(key) && previous_keys_.test(index(key)); }

  [[nodiscard]] float axis(Axis axis) const;
  /// The axis's device value alone (a stick), as `axis` reads it but without its keys, for a game
  /// that binds the axis's keys itself.
  [[nodiscard]] float device_axis(Axis axis) const;
  /// The axis by name; an unknown name reads 0 and is logged the first time it is asked for.
  [[nodiscard]] float axis(std::string_view name) const;

  [[nodiscard]] int touch_count() const { return static_cast<int>(touches_.size()); }
  /// Touch `i` of this frame, 0 ... touch_count() - 1 (asserts on a bad index). Fingers still down
  /// come first, in the backend's order; fingers lifted since the last frame follow as `ended`.
  [[nodiscard]] const Touch& touch(int i) const;
  [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }

  /// Presses and releases of this frame, for the UI.
  [[nodiscard]] const std::vector<PointerEvent>& pointer_events() const { return frame_.pointer_events; }
  [[nodiscard]] const std::optional<Vec2>& pointer_position() const { return frame_.pointer_position; }
  /// The gamepad's left stick this frame (it also feeds "Horizontal" and "Vertical").
  [[nodiscard]] Vec2 stick() const { return frame_.stick; }
  /// The gamepad button is down this frame (a trigger: pulled past half-way). `count`, no
  /// button, never is.
  [[nodiscard]] bool pad_held(GamepadButton button) const {
    return index(button) < kGamepadButtonCount && pad_.test(index(button));
  }
  /// The gamepad button went down this frame.
  [[nodiscard]] bool pad_pressed(GamepadButton button) const {
    return pad_held(button) && !previous_pad_.test(index(button));
  }
  /// The gamepad's right stick this frame.
  [[nodiscard]] Vec2 right_stick() const { return frame_.right_stick; }
  /// How far the triggers are pulled this frame, 0 ... 1.
  [[nodiscard]] float left_trigger() const { return frame_.left_trigger; }
  [[nodiscard]] float right_trigger() const { return frame_.right_trigger; }
  /// A gamepad is plugged in.
  [[nodiscard]] bool pad_connected() const { return frame_.pad_connected; }
  /// Extra script commands due this frame, in script order ("ad fill banner").
  [[nodiscard]] const std::vector<std::string>& commands() const { return frame_.commands; }
  /// The screen size the backend reported this frame, if it did.
  [[nodiscard]] const std::optional<Vec2>& screen_size() const { return frame_.screen_size; }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  static std::size_t index(GamepadButton button) { return static_cast<std::size_t>(button); }
  void update_touches();
  void update_pad();

  Log* log_;
  std::unique_ptr<InputBackend> backend_;
  InputRecorder* recorder_ = nullptr;
  std::unique_ptr<InputHistory> history_;
  InputFrame frame_;
  std::bitset<kKeyCount> previous_keys_;
  /// The frame's buttons with the triggers' pulls counted in, and those of the last frame.
  std::bitset<kGamepadButtonCount> pad_;
  std::bitset<kGamepadButtonCount> previous_pad_;
  std::vector<RawTouch> previous_touches_;
  std::vector<Touch> touches_;
  mutable std::set<std::string, std::less<>> unknown_axes_logged_;
};

}  // namespace engine
