#pragma once
// The player's settings: volumes, control feel, key and gamepad bindings, on-screen controls,
// camera view, graphics preset, window mode, the flight assists and the handling style. One set
// per world, read from the progress store the first time it is asked for and written back on every
// change, under keys of their own ("Settings.*"), so they outlive scenes and runs. A stored value
// out of range (an old or tampered file) is refused with one log line and reads as its default.
//
// The defaults are the game as designed: full volume, sensitivity 100 %, no inversion, the follow
// camera, the high preset, a window, both assists off and the classic handling. Whoever applies a
// setting subscribes to `changed` and reads the values it cares about, so a change acts at once.
//
// It lives in the flight layer, the lowest game layer, so every subsystem above can read it.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/event.h"
#include "engine/input/input.h"

namespace engine {
class World;
class Store;
class Log;
}  // namespace engine

/// The settings held as whole numbers.
enum class Setting : std::uint8_t {
  master_volume,      // 0 ... 100 %
  effects_volume,     // 0 ... 100 %
  engine_volume,      // 0 ... 100 %
  sensitivity,        // 25 ... 200 %
  invert_pitch,       // 0 / 1
  onscreen_controls,  // OnScreenControls
  camera_view,        // CameraView
  graphics,           // GraphicsPreset
  fullscreen,         // 0 / 1
  hover_hold,         // 0 / 1
  auto_level,         // 0 / 1
  handling,           // HandlingStyle
  count
};
inline constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::count);

/// Automatic shows the touch controls once a finger or the mouse is used on them.
enum class OnScreenControls : std::uint8_t { automatic, always, never };
enum class CameraView : std::uint8_t { follow, far_chase, cockpit };
enum class GraphicsPreset : std::uint8_t { low, medium, high };
/// Classic flies the flight model as designed; assisted adds hover hold and auto-level, brakes to
/// a hover on the back action, turns faster, keeps its height with the nose down and flies
/// forward at least as fast as it strafes (helicopter_controller.h).
enum class HandlingStyle : std::uint8_t { classic, assisted };

/// What a setting's store key is, its range and its default.
struct SettingInfo {
  std::string_view key;
  /// The settings screen's label.
  std::string_view label;
  int min = 0;
  int max = 0;
  int default_value = 0;
};
[[nodiscard]] const SettingInfo& setting_info(Setting setting);

/// Everything a key or a gamepad button can be bound to: the eight control actions in
/// `PressedKeyCode` order, then the weapons, the pause, the camera cycle, and the keys of the
/// "Vertical" and "Horizontal" axes (climb, descend, strafe).
enum class BoundAction : std::uint8_t {
  speed_up, speed_down, forward, back, left, right, turn_left, turn_right,
  fire, water, drop, pause, camera,
  climb, descend, strafe_left, strafe_right,
  count
};
inline constexpr std::size_t kBoundActionCount = static_cast<std::size_t>(BoundAction::count);

/// An action with no gamepad button (the pad climbs and strafes with its stick).
inline constexpr engine::GamepadButton kNoButton = engine::GamepadButton::count;

struct BindingInfo {
  /// Store keys: "Settings.Key.<name>" and "Settings.Pad.<name>".
  std::string_view name;
  /// The settings screen's label ("ENGINE UP", "FIRE").
  std::string_view label;
  engine::Key default_key;
  engine::GamepadButton default_button;
};
[[nodiscard]] const BindingInfo& binding_info(BoundAction action);
/// A bound button's name: the engine's ("LeftTrigger"), or "NONE" for `kNoButton`.
[[nodiscard]] std::string_view bound_button_name(engine::GamepadButton button);

class PlayerSettings {
 public:
  /// The world's settings, read from its store on first use, the fullscreen setting then tied to
  /// the window mode (window_mode.h).
  [[nodiscard]] static PlayerSettings& of(engine::World& world);

  /// Reads every setting from `store`, refusing (with a line in `log`) values out of range and
  /// bindings to no known key or button. Both must outlive the settings: later changes go to them.
  void load(engine::Store& store, engine::Log& log);

  [[nodiscard]] int get(Setting setting) const { return values_[static_cast<std::size_t>(setting)]; }
  /// Whether the store holds a value of its own for the setting (it was ever chosen).
  [[nodiscard]] bool stored(Setting setting) const;
  /// Stores the value and tells the subscribers; a value out of range is refused with a log line
  /// and changes nothing. Returns whether it was taken.
  bool set(Setting setting, int value);
  /// The value after `steps` steps up or down, wrapping for choices and held at the ends for
  /// ranges (volumes and sensitivity step by 10).
  [[nodiscard]] int stepped(Setting setting, int steps) const;

  [[nodiscard]] engine::Key key(BoundAction action) const { return keys_[static_cast<std::size_t>(action)]; }
  [[nodiscard]] engine::GamepadButton button(BoundAction action) const {
    return buttons_[static_cast<std::size_t>(action)];
  }
  /// Binds `key` to `action`. The action that held the key takes this action's old key, so one
  /// key never does two things and no action is left without a key.
  void bind_key(BoundAction action, engine::Key key);
  /// The same for gamepad buttons; the holder of `button` may so be left with `kNoButton`.
  /// `kNoButton` itself is refused.
  void bind_button(BoundAction action, engine::GamepadButton button);
  /// Every setting and binding back to its default (and stored so).
  void reset();

  // Typed reads of the choices.
  [[nodiscard]] OnScreenControls onscreen_controls() const { return static_cast<OnScreenControls>(get(Setting::onscreen_controls)); }
  [[nodiscard]] CameraView camera_view() const { return static_cast<CameraView>(get(Setting::camera_view)); }
  [[nodiscard]] GraphicsPreset graphics() const { return static_cast<GraphicsPreset>(get(Setting::graphics)); }
  [[nodiscard]] HandlingStyle handling() const { return static_cast<HandlingStyle>(get(Setting::handling)); }
  /// A 0 ... 100 setting as a factor 0 ... 1 (volumes), or a percentage as a factor (sensitivity).
  [[nodiscard]] float factor(Setting setting) const { return static_cast<float>(get(setting)) / 100.0F; }
  [[nodiscard]] bool flag(Setting setting) const { return get(setting) != 0; }

  /// Called after every change that was taken, with the settings as they now stand.
  engine::Multicast<const PlayerSettings&> changed;

 private:
  void store_binding(BoundAction action);
  void notify();

  engine::Store* store_ = nullptr;
  engine::Log* log_ = nullptr;
  std::array<int, kSettingCount> values_{};
  std::array<engine::Key, kBoundActionCount> keys_{};
  std::array<engine::GamepadButton, kBoundActionCount> buttons_{};
  bool loaded_ = false;
};
