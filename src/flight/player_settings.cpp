/*
 * Holds the tables of setting ranges and default bindings, and keeps the live values in step with
 * the store. The first call to `of` for a world loads them and ties the window mode to them; later
 * calls return the same object. After that, each accepted change goes the same way: memory first,
 * then the store, then one call to the subscribers, who therefore read values that are already
 * saved. The tables and the value arrays are all indexed by enum value, so their orders must
 * agree.
 */
#include "flight/player_settings.h"

#include <algorithm>
#include <string>

#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "flight/window_mode.h"

namespace {

using engine::GamepadButton;
using engine::Key;

// Serves both as the step of a range and as the width below which a setting counts as a choice.
constexpr int kStepOfRanges = 10;

// Rows stand in `Setting` order, because `setting_info` indexes by the enum value; a row out of
// place would give a setting another one's key and limits. The numbers are minimum, maximum and
// default.
constexpr std::array<SettingInfo, kSettingCount> kSettings{{
    {"Settings.MasterVolume", "VOLUME", 0, 100, 100},
    {"Settings.EffectsVolume", "EFFECTS", 0, 100, 100},
    {"Settings.EngineVolume", "ENGINE SOUND", 0, 100, 100},
    {"Settings.Sensitivity", "SENSITIVITY", 25, 200, 100},
    {"Settings.InvertPitch", "INVERT PITCH", 0, 1, 0},
    {"Settings.OnScreenControls", "TOUCH CONTROLS", 0, 2, 0},
    {"Settings.CameraView", "CAMERA", 0, 2, 0},
    {"Settings.Graphics", "GRAPHICS", 0, 2, 2},
    {"Settings.Fullscreen", "FULLSCREEN", 0, 1, 0},
    {"Settings.HoverHold", "HOVER HOLD", 0, 1, 0},
    {"Settings.AutoLevel", "AUTO-LEVEL", 0, 1, 0},
    {"Settings.Handling", "HANDLING", 0, 1, 0},
}};

// Rows stand in `BoundAction` order. The names become part of the store keys, so renaming one
// would orphan the bindings players have already saved.
constexpr std::array<BindingInfo, kBoundActionCount> kBindings{{
    {"SpeedUp", "ENGINE UP", Key::space, GamepadButton::right_trigger},
    {"SpeedDown", "ENGINE DOWN", Key::c, GamepadButton::left_trigger},
    {"Forward", "FORWARD", Key::w, GamepadButton::dpad_up},
    {"Back", "BACK", Key::s, GamepadButton::dpad_down},
    {"Left", "LEFT", Key::a, GamepadButton::dpad_left},
    {"Right", "RIGHT", Key::d, GamepadButton::dpad_right},
    {"TurnLeft", "TURN LEFT", Key::q, GamepadButton::left_shoulder},
    {"TurnRight", "TURN RIGHT", Key::e, GamepadButton::right_shoulder},
    {"Fire", "FIRE", Key::f, GamepadButton::a},
    {"Water", "WATER", Key::r, GamepadButton::x},
    {"Drop", "DROP", Key::x, GamepadButton::b},
    {"Pause", "PAUSE", Key::p, GamepadButton::start},
    {"Camera", "CAMERA VIEW", Key::v, GamepadButton::y},
    {"Climb", "CLIMB", Key::up, kNoButton},
    {"Descend", "DESCEND", Key::down, kNoButton},
    {"StrafeLeft", "STRAFE LEFT", Key::left, kNoButton},
    {"StrafeRight", "STRAFE RIGHT", Key::right, kNoButton},
}};

std::string key_store_key(BoundAction action) { return "Settings.Key." + std::string(binding_info(action).name); }
std::string button_store_key(BoundAction action) { return "Settings.Pad." + std::string(binding_info(action).name); }

bool in_range(const SettingInfo& info, int value) { return value >= info.min && value <= info.max; }

// A choice (a range no wider than its steps) wraps round; a range stops at its ends.
bool is_choice(const SettingInfo& info) { return info.max - info.min < kStepOfRanges; }

// Swaps rather than overwrites: binding FORWARD to space from the defaults gives ENGINE UP the W
// key. The holder must be found and given the old value before the new one is written, or the old
// value would be lost. If the action already holds the value, it finds itself and nothing changes.
template <class T, std::size_t N>
void take_over(std::array<T, N>& bound, std::size_t action, T value) {
  const auto holder = compat::ranges::find(bound, value);
  if (holder != bound.end()) *holder = bound[action];
  bound[action] = value;
}

}  // namespace

const SettingInfo& setting_info(Setting setting) { return kSettings[static_cast<std::size_t>(setting)]; }
const BindingInfo& binding_info(BoundAction action) { return kBindings[static_cast<std::size_t>(action)]; }

std::string_view bound_button_name(GamepadButton button) {
  return button == kNoButton ? std::string_view{"NONE"} : engine::gamepad_button_name(button);
}

PlayerSettings& PlayerSettings::of(engine::World& world) {
  PlayerSettings& settings = world.shared_state<PlayerSettings>();
  // `load` sets the flag, so the store is read once per world and changes made since are not
  // overwritten.
  if (settings.loaded_) return settings;
  settings.load(world.store(), world.log());
  follow_window_mode(world, settings);
  return settings;
}

void PlayerSettings::load(engine::Store& store, engine::Log& log) {
  store_ = &store;
  log_ = &log;
  loaded_ = true;
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const SettingInfo& info = kSettings[i];
    const int value = store.get_int(info.key, info.default_value);
    // Refused values are replaced in memory only; the store keeps what it had until the setting is
    // next set or reset.
    values_[i] = in_range(info, value) ? value : info.default_value;
    if (!in_range(info, value)) {
      log.warn("Settings: " + std::string(info.key) + " " + std::to_string(value) + " refused, using " +
                  std::to_string(info.default_value));
    }
  }
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    const auto action = static_cast<BoundAction>(i);
    const BindingInfo& info = kBindings[i];
    const int key = store.get_int(key_store_key(action), static_cast<int>(info.default_key));
    const int button = store.get_int(button_store_key(action), static_cast<int>(info.default_button));
    const bool key_ok = key >= 0 && key < static_cast<int>(engine::kKeyCount);
    // The upper bound is inclusive here, unlike the key's, because `kNoButton` equals the button
    // count and is a valid stored binding.
    const bool button_ok = button >= 0 && button <= static_cast<int>(kNoButton);
    keys_[i] = key_ok ? static_cast<Key>(key) : info.default_key;
    buttons_[i] = button_ok ? static_cast<GamepadButton>(button) : info.default_button;
    if (!key_ok) log.warn("Settings: " + key_store_key(action) + " " + std::to_string(key) + " refused, using " + std::string(engine::key_name(info.default_key)));
    if (!button_ok) log.warn("Settings: " + button_store_key(action) + " " + std::to_string(button) + " refused, using " + std::string(bound_button_name(info.default_button)));
  }
}

bool PlayerSettings::set(Setting setting, int value) {
  const SettingInfo& info = setting_info(setting);
  // The check comes before any write, so `get` in the log line still returns the value being kept.
  if (!in_range(info, value)) {
    if (log_ != nullptr) {
      log_->warn("Settings: " + std::string(info.key) + " " + std::to_string(value) + " refused, keeping " +
                    std::to_string(get(setting)));
    }
    return false;
  }
  values_[static_cast<std::size_t>(setting)] = value;
  // Without a preceding `load` there is no store, and the change lives in memory only.
  if (store_ != nullptr) store_->set_int(info.key, value);
  notify();
  return true;
}

bool PlayerSettings::stored(Setting setting) const {
  return store_ != nullptr && store_->has_key(setting_info(setting).key);
}

int PlayerSettings::stepped(Setting setting, int steps) const {
  const SettingInfo& info = setting_info(setting);
  const int value = get(setting);
  // Volume 95 stepped up once gives 105, held at 100.
  if (!is_choice(info)) return std::clamp(value + steps * kStepOfRanges, info.min, info.max);
  const int span = info.max - info.min + 1;
  // The remainder of a negative number is negative in C++, so the span is added before the second
  // remainder. CAMERA at 0 stepped by -1 has span 3: -1 % 3 is -1, plus 3 is 2, the last choice.
  return info.min + (((value - info.min + steps) % span) + span) % span;
}

void PlayerSettings::bind_key(BoundAction action, Key key) {
  take_over(keys_, static_cast<std::size_t>(action), key);
  // The swap may have changed a second action as well, so all bindings are written instead of
  // tracking which one it was.
  for (std::size_t i = 0; i < kBoundActionCount; ++i) store_binding(static_cast<BoundAction>(i));
  notify();
}

void PlayerSettings::bind_button(BoundAction action, GamepadButton button) {
  // Several actions can have no button, so `kNoButton` has no single holder to swap with; taking
  // it would hand this action's button to the first action without one.
  if (button == kNoButton) return;
  take_over(buttons_, static_cast<std::size_t>(action), button);
  for (std::size_t i = 0; i < kBoundActionCount; ++i) store_binding(static_cast<BoundAction>(i));
  notify();
}

// Defaults are written out rather than the keys removed, and subscribers are called once at the
// end, so they never see a half-reset set.
void PlayerSettings::reset() {
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    values_[i] = kSettings[i].default_value;
    if (store_ != nullptr) store_->set_int(kSettings[i].key, values_[i]);
  }
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    keys_[i] = kBindings[i].default_key;
    buttons_[i] = kBindings[i].default_button;
    store_binding(static_cast<BoundAction>(i));
  }
  notify();
}

// Writes the key and the button together, as the integer values `load` casts back; reordering
// either engine enum would change what saved bindings mean.
void PlayerSettings::store_binding(BoundAction action) {
  if (store_ == nullptr) return;
  store_->set_int(key_store_key(action), static_cast<int>(key(action)));
  store_->set_int(button_store_key(action), static_cast<int>(button(action)));
}

void PlayerSettings::notify() {
  if (changed.size() > 0) changed.invoke(*this);
}
