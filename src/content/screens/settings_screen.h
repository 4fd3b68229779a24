#pragma once
// The settings screen: every player setting with "<" and ">" to step it, every bound action with
// its key and its gamepad button (pressing a cell waits for the next key or button, Escape
// cancels), RESET and BACK. One builder makes it for both scenes, the menu and the city, on a
// canvas of its own above their screens; the SETTINGS buttons of the menu and of the pause screen
// open it through the screens' action "OpenSettings". It lies over whatever opened it and leaves
// that as it was (a paused game stays paused), shields it from presses, and takes Escape before
// the scene's controller does (published as an OverlayScreen, which both controllers can see).
//
// It lives in content because it builds UI and both scenes' builders place it; the rows come from
// the settings tables (setting_info, binding_info), so a new setting shows without a layout edit.
//
// Objects by name, for scripts and tests (paths from the screen's box "Settings"):
//   Settings/<Setting>/Previous, .../Next, .../Value   <Setting> is its store key without
//                                                      "Settings." ("MasterVolume", "CameraView")
//   Settings/<Action>/Key, Settings/<Action>/Pad       <Action> is its binding name ("Fire")
//   Settings/ResetButton, Settings/BackButton
//
// Its FULLSCREEN row acts at once because the setting is the window mode (flight/window_mode.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_widgets.h"
#include "flight/overlay_screen.h"
#include "flight/player_settings.h"

namespace engine {
class World;
}

namespace content {

/// A setting's value as the screen shows it: "75 %", "ON", "AUTO", "FAR CHASE", "FULLSCREEN".
[[nodiscard]] std::string setting_words(Setting setting, int value);
/// The object name of a setting's row: its store key without "Settings.".
[[nodiscard]] std::string setting_row_name(Setting setting);

class SettingsScreen final : public engine::Component, public OverlayScreen {
 public:
  /// After the scenes' controllers, so in the frame Escape closes the screen they still see it
  /// open and leave the key alone.
  static constexpr int kExecutionOrder = 100;
  /// Above the scenes' screens, below the advertising SDK's.
  static constexpr int kSortOrder = 100;
  static constexpr std::string_view kPressKey = "PRESS A KEY";
  static constexpr std::string_view kPressButton = "PRESS A BUTTON";

  /// A binding cell waiting for its key (or its gamepad button).
  struct Capture {
    BoundAction action = BoundAction::speed_up;
    bool pad = false;
  };

  /// A binding cell: its button's picture (and the colour it has while not waiting) and text.
  struct Cell {
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Vec4 color{1.0F};
  };

  // ---- Set by the builder ----
  /// The full-screen backdrop holding the box; shown while the screen is open.
  engine::Ref<engine::GameObject> panel;
  std::array<engine::Ref<engine::Text>, kSettingCount> values;
  std::array<Cell, kBoundActionCount> keys;
  std::array<Cell, kBoundActionCount> pads;

  /// The settings screen of this world's scene, or null.
  [[nodiscard]] static SettingsScreen* instance(const engine::World& world);

  void open();
  /// Closes the screen; a capture under way is dropped.
  void close();
  [[nodiscard]] bool is_open() const override;

  /// One step up (+1) or down (-1) of a setting; a cell waiting for a key gives up.
  void step(Setting setting, int steps);
  /// Waits for the next key (or gamepad button) for `action`.
  void start_capture(BoundAction action, bool pad);
  [[nodiscard]] const std::optional<Capture>& capture() const { return capture_; }
  /// Every setting and binding back to its default.
  void reset();

  void awake() override;
  void update() override;
  /// After the scenes' controllers have said whether the keys navigate: not while a cell waits,
  /// so the arrow keys, Enter and the pad's A reach the cell.
  void late_update() override;

 private:
  void refresh();
  void end_capture();
  [[nodiscard]] bool backs_out() const;
  void take_key();
  void take_button();
  void log_binding(BoundAction action, std::string_view to) const;
  [[nodiscard]] PlayerSettings& settings() const;

  std::optional<Capture> capture_;
};

/// Builds the settings screen, closed, on a canvas of its own.
SettingsScreen& build_settings_screen(engine::World& world);
/// The screens' action "OpenSettings": the button on `element` opens the settings screen of the
/// controller's world.
void bind_open_settings(engine::Component& controller, engine::GameObject& element);

}  // namespace content
