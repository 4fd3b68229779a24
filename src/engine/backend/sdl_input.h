#pragma once
// Input from SDL2: keyboard, mouse (also as one touch), touch screen fingers and gamepads
// (hot-plugged). `poll` drains SDL's event queue once per frame; events that concern the window
// rather than the game (quit, resize, the fullscreen key) go to a listener first.
//
// Gamepads are SDL game controllers: any pad SDL's controller database knows (its built-in
// mappings, SDL_GAMECONTROLLERCONFIG, and a gamecontrollerdb.txt the windowed runtime loads
// from the data folder) reports standard buttons, sticks and triggers. The buttons of all pads
// count together; the sticks read from the first pad that is pushed.

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/input/input.h"

namespace engine::backend {

/// Converts SDL's window coordinates (points, origin top-left) into the engine's screen pixels
/// (origin bottom-left, y up).
struct ScreenMapping {
  float pixels_per_point_x = 1.0F;
  float pixels_per_point_y = 1.0F;
  float pixel_width = 0.0F;
  float pixel_height = 0.0F;

  [[nodiscard]] Vec2 from_points(float x, float y) const {
    return {x * pixels_per_point_x, pixel_height - y * pixels_per_point_y};
  }
};

class SdlInput final : public InputBackend {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;
  /// The window's current size, asked once per frame.
  using MappingSource = std::function<ScreenMapping()>;

  /// `listener` sees every event before the game's input does; `log` (optional, must outlive
  /// this) hears pads come and go.
  SdlInput(MappingSource mapping, EventListener listener, Log* log = nullptr);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void poll(InputFrame& frame, double unscaled_time) override;

  /// One event, as `poll` hands each one over; also how tests feed events without a device.
  /// Positions convert with the mapping read at the last `poll` (or `refresh_mapping`).
  void handle(const SDL_Event& event);
  void refresh_mapping() { mapping_ = mapping_source_(); }
  /// Writes what the events since the last call left, and starts collecting afresh.
  void write_frame(InputFrame& frame);

 private:
  struct Finger {
    SDL_FingerID sdl_id;
    int id;
    Vec2 position;
    bool lifted = false;
    bool cancelled = false;
    bool reported = false;
  };

  void handle_key(const SDL_KeyboardEvent& e);
  void handle_mouse_button(const SDL_MouseButtonEvent& e);
  void handle_mouse_motion(const SDL_MouseMotionEvent& e);
  void handle_finger(const SDL_TouchFingerEvent& e);
  void handle_controller_button(const SDL_ControllerButtonEvent& e);
  void handle_device(const SDL_ControllerDeviceEvent& e);
  void cancel_all();
  [[nodiscard]] Vec2 finger_position(const SDL_TouchFingerEvent& e) const;
  [[nodiscard]] int free_finger_id() const;
  void write_touches(InputFrame& frame);
  void write_pads(InputFrame& frame);
  [[nodiscard]] Vec2 stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;
  [[nodiscard]] float trigger(SDL_GameControllerAxis axis) const;

  MappingSource mapping_source_;
  EventListener listener_;
  ScreenMapping mapping_;
  std::bitset<kKeyCount> held_;
  // Keys that went down since the last frame: a tap shorter than a frame still shows for one frame.
  std::bitset<kKeyCount> tapped_;
  bool mouse_down_ = false;
  bool mouse_cancelled_ = false;
  // A click that went down and up between two frames still counts as a touch for one frame.
  std::optional<Vec2> mouse_tap_;
  Vec2 mouse_position_{0.0F};
  bool mouse_inside_ = false;
  Vec2 mouse_delta_{0.0F};
  std::vector<Finger> fingers_;
  std::vector<PointerEvent> pointer_events_;
  std::vector<SDL_GameController*> pads_;
  // Pad buttons that went down since the last frame, like `tapped_`.
  std::bitset<kGamepadButtonCount> tapped_pad_;
  Log* log_;
};

/// Adds the controller mappings in `file` (SDL's gamecontrollerdb.txt format) to SDL's database;
/// SDL's game controller subsystem must be up. A missing or unreadable file is one line in `log`
/// and changes nothing. Returns the number of mappings added.
int load_controller_mappings(const std::filesystem::path& file, Log& log);

/// The engine key of an SDL scancode, if the engine has one.
std::optional<Key> key_from_scancode(SDL_Scancode code);

}  // namespace engine::backend
