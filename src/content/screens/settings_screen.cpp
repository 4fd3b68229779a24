/*
 * Keeps the on-screen rows and the stored player settings in step, and runs the wait for a new key
 * or button. Presses arrive from the wired buttons as step, start_capture, reset or close; changes
 * go to PlayerSettings, whose changed signal brings control back to refresh, which rewrites every
 * row. The optional capture_ is the one piece of state: start_capture fills it, update polls input
 * while it is set, and a taken key, a back press, a step, a reset or closing empties it.
 */
#include "content/screens/settings_screen.h"

#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flight/bound_input.h"

namespace content {
namespace {

using engine::Key;

// The words of the choices, in their enums' order.
constexpr std::array<std::string_view, 2> kOnOff{"OFF", "ON"};
constexpr std::array<std::string_view, 3> kTouchModes{"AUTO", "ALWAYS", "NEVER"};
constexpr std::array<std::string_view, 3> kViews{"FOLLOW", "FAR CHASE", "COCKPIT"};
constexpr std::array<std::string_view, 3> kPresets{"LOW", "MEDIUM", "HIGH"};
constexpr std::array<std::string_view, 2> kWindowModes{"WINDOW", "FULLSCREEN"};
constexpr std::array<std::string_view, 2> kHandlingStyles{"CLASSIC", "ASSISTED"};

// A waiting cell lights up so the player sees which one takes the key.
const engine::Vec4 kWaitingColor{0.85F, 0.6F, 0.12F, 0.95F};

// A value outside the table shows as its number: with kOnOff, 1 gives "ON" and 2 gives "2". The
// sign is tested first because the cast would turn a negative value into a huge index.
template <std::size_t N>
std::string word(const std::array<std::string_view, N>& words, int value) {
  if (value < 0 || static_cast<std::size_t>(value) >= N) return std::to_string(value);
  return std::string(words[static_cast<std::size_t>(value)]);
}

// A null reference is skipped, so refresh can run before the builder has filled in the rows.
void set_text(const engine::Ref<engine::Text>& text, std::string_view value) {
  if (engine::Text* t = text.get()) t->text = value;
}

void show_cell(const SettingsScreen::Cell& cell, std::string_view text, bool waiting) {
  set_text(cell.text, text);
  if (engine::Image* image = cell.image.get()) image->color = waiting ? kWaitingColor : cell.color;
}

}  // namespace

std::string setting_words(Setting setting, int value) {
  switch (setting) {
    case Setting::master_volume:
    case Setting::effects_volume:
    case Setting::engine_volume:
    case Setting::sensitivity: return std::to_string(value) + " %";
    case Setting::invert_pitch:
    case Setting::hover_hold:
    case Setting::auto_level: return word(kOnOff, value);
    case Setting::onscreen_controls: return word(kTouchModes, value);
    case Setting::camera_view: return word(kViews, value);
    case Setting::graphics: return word(kPresets, value);
    case Setting::fullscreen: return word(kWindowModes, value);
    case Setting::handling: return word(kHandlingStyles, value);
    case Setting::count: break;
  }
  return std::to_string(value);
}

// "Settings.MasterVolume" becomes "MasterVolume"; a key without the prefix comes back whole. The
// builder both names the rows and finds them again through this function.
std::string setting_row_name(Setting setting) {
  constexpr std::string_view kPrefix = "Settings.";
  std::string_view key = setting_info(setting).key;
  if (key.starts_with(kPrefix)) key.remove_prefix(kPrefix.size());
  return std::string(key);
}

// The element must already have a Button. The screen is looked up at each press, not here, so it
// may be built later; a press with no screen in the world does nothing.
void bind_open_settings(engine::Component& controller, engine::GameObject& element) {
  engine::World& world = controller.world();
  element.get_component<engine::Button>()->on_click.add(controller, [&world] {
    if (SettingsScreen* screen = SettingsScreen::instance(world)) screen->open();
  });
}

SettingsScreen* SettingsScreen::instance(const engine::World& world) { return world.published<SettingsScreen>(); }

void SettingsScreen::awake() {
  world().publish(*this);
  world().publish<OverlayScreen>(*this);
  settings().changed.add(*this, [this](const PlayerSettings&) { refresh(); });
  refresh();
}

void SettingsScreen::open() {
  if (engine::GameObject* p = panel.get()) p->set_active(true);
  refresh();
}

void SettingsScreen::close() {
  // Must not be left out: late_update looks only at capture_, not at is_open, so a capture that
  // outlived the screen would keep navigation off.
  end_capture();
  if (engine::GameObject* p = panel.get()) p->set_active(false);
}

bool SettingsScreen::is_open() const {
  const engine::GameObject* p = panel.get();
  return p != nullptr && p->active_in_hierarchy();
}

void SettingsScreen::step(Setting setting, int steps) {
  end_capture();
  PlayerSettings& s = settings();
  // Nothing here redraws the row; the new value shows through the changed handler added in awake.
  s.set(setting, s.stepped(setting, steps));
}

void SettingsScreen::start_capture(BoundAction action, bool pad) {
  // Replaces a capture already under way; refresh then restores the old cell and lights the new
  // one.
  capture_ = Capture{action, pad};
  refresh();
}

void SettingsScreen::reset() {
  end_capture();
  settings().reset();
}

void SettingsScreen::update() {
  if (!is_open()) return;
  // Handled before the capture and ends the frame, so the press that cancels is not also bound.
  // With a cell waiting, the first back press drops the capture and a second closes the screen.
  if (backs_out()) {
    if (capture_) {
      end_capture();
    } else {
      close();
    }
    return;
  }
  if (!capture_) return;
  if (capture_->pad) {
    take_button();
  } else {
    take_key();
  }
}

void SettingsScreen::late_update() {
  if (capture_) world().ui().set_navigation(false);
}

// Escape never binds: it drops a capture, or else closes the screen. The pad's Back does the
// same, except while a pad button is awaited, where it may be the button wanted.
bool SettingsScreen::backs_out() const {
  if (capture_ && capture_->pad) return world().input().key_pressed(Key::escape);
  return back_pressed(world());
}

void SettingsScreen::take_key() {
  const engine::Input& input = world().input();
  for (std::size_t i = 0; i < engine::kKeyCount; ++i) {
    const auto key = static_cast<Key>(i);
    if (!input.key_pressed(key)) continue;
    // Copied out because the capture is emptied before binding, so a refresh run by the changed
    // signal no longer draws this cell as waiting. If several keys go down in one frame, the
    // lowest key index wins.
    const BoundAction action = capture_->action;
    capture_.reset();
    settings().bind_key(action, key);
    log_binding(action, engine::key_name(key));
    return;
  }
}

void SettingsScreen::take_button() {
  const engine::Input& input = world().input();
  for (std::size_t i = 0; i < engine::kGamepadButtonCount; ++i) {
    const auto button = static_cast<engine::GamepadButton>(i);
    if (!input.pad_pressed(button)) continue;
    const BoundAction action = capture_->action;
    capture_.reset();
    settings().bind_button(action, button);
    log_binding(action, engine::gamepad_button_name(button));
    return;
  }
}

void SettingsScreen::log_binding(BoundAction action, std::string_view to) const {
  world().log().info("Settings: " + std::string(binding_info(action).name) + " bound to " + std::string(to));
}

void SettingsScreen::end_capture() {
  if (!capture_) return;
  capture_.reset();
  refresh();
}

// Array positions are the enum values, so the builder must fill values, keys and pads in that
// order. A capture of {action, pad false} lights that action's key cell alone; its pad cell keeps
// showing the bound button.
void SettingsScreen::refresh() {
  const PlayerSettings& s = settings();
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    set_text(values[i], setting_words(setting, s.get(setting)));
  }
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    const auto action = static_cast<BoundAction>(i);
    const bool waiting_key = capture_ && capture_->action == action && !capture_->pad;
    const bool waiting_pad = capture_ && capture_->action == action && capture_->pad;
    show_cell(keys[i], waiting_key ? kPressKey : engine::key_name(s.key(action)), waiting_key);
    show_cell(pads[i], waiting_pad ? kPressButton : bound_button_name(s.button(action)), waiting_pad);
  }
}

PlayerSettings& SettingsScreen::settings() const { return PlayerSettings::of(world()); }

}  // namespace content
