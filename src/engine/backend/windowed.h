#pragma once
// The windowed runtime: a real window, pixels, sound and input devices for a World. Opening it
// installs the SDL2 input, the OpenGL 3.3 (WebGL 2 on the web) renderer, the OpenAL audio and the Dear ImGui GUI as
// the world's backends; closing it puts the null backends back. The frame loop is the headless
// one (World::step_frame) driven by real time, followed by the UI drawing and the swap.
//
// Keys the window itself handles: F11 or Alt+Enter go to the Application's fullscreen key
// (press_fullscreen_key); closing the window quits. The game's Application settings apply each
// frame: screen sleep (keep_screen_awake), a new fullscreen request and the target frame rate
// (the platform rate means vsync).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/render_types.h"
#include "engine/backend/sdl_window.h"

namespace engine {
class InputBackend;
class World;
}

namespace engine::backend {

/// A frame longer than this (a breakpoint, a dragged window, a tab in the background) counts as
/// this long.
inline constexpr double kLongestFrame = 0.25;

/// How the window opens: size in screen points, fullscreen, vsync, hidden (frames still draw).
using WindowedOptions = WindowSettings;

class WindowedRuntime {
 public:
  /// Opens the window and installs the backends into `world`, which must outlive the runtime.
  /// Null (logged to the world's log) when no window or OpenGL 3.3 core context can be had.
  static std::unique_ptr<WindowedRuntime> open(World& world, const WindowedOptions& options);
  ~WindowedRuntime();
  WindowedRuntime(const WindowedRuntime&) = delete;
  WindowedRuntime& operator=(const WindowedRuntime&) = delete;

  /// One frame of `dt` real seconds: the world's frame, the UI, the swap.
  void frame(float dt);
  /// Frames on real time until the game quits or the window is closed, or after `frames` frames
  /// when it is above 0. Returns 0. On the web the frames are the browser's
  /// (windowed_loop_web.cpp): run() hands the loop over and never returns.
  int run(int frames = 0);

  /// The last frame as shown (3D and UI), rows top-down.
  [[nodiscard]] Pixels read_screen() const;
  /// Counts of the last frame.
  [[nodiscard]] RenderStats last_frame_stats() const;
  [[nodiscard]] RenderSettings& render_settings();
  /// True when sound goes to a device (possibly OpenAL's null output).
  [[nodiscard]] bool audio_device_open() const;
  /// OpenAL errors seen so far.
  [[nodiscard]] int audio_errors() const;
  /// Sounds playing right now (main clips and one-shots).
  [[nodiscard]] int audio_voices_playing() const;

 private:
  struct Parts;
  explicit WindowedRuntime(std::unique_ptr<Parts> parts);
  [[nodiscard]] World& world() const;
  std::unique_ptr<Parts> parts_;
};

/// Opens the window and runs the world until it quits (or for `frames` frames when above 0): the
/// `rotorcity` windowed mode. Returns 0 on a clean quit, 1 when no window could be opened.
int run_windowed(World& world, const WindowedOptions& options, int frames = 0);

/// Runs `frames` frames (at least 1) of one physics step each in a hidden window and writes the
/// last one, UI included, to `file` as PNG. `input`, when given, replaces the window's input (a
/// replayed script, so a screenshot can show any moment of play). Returns 0 when written, 1
/// otherwise (logged).
int take_screenshot(World& world, const std::filesystem::path& file, int frames, WindowedOptions options = {},
                    std::unique_ptr<InputBackend> input = nullptr);

}  // namespace engine::backend
