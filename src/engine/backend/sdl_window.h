#pragma once
// The SDL2 window with its OpenGL 3.3 core context (functions through libepoxy). One per run;
// SDL's video system lives as long as the window.

#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/backend/sdl_input.h"

namespace engine {
class Log;
}

namespace engine::backend {

struct WindowSettings {
  std::string title = "Rotor City";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Never shown on screen (screenshots and tests still draw into it).
  bool hidden = false;
  bool resizable = true;
  /// The size is a wish: a shown, non-fullscreen window shrinks to the largest 16:9 size that
  /// fits the display's usable area with its frame, centred there (see window_fit.h).
  bool fit_to_display = false;
};

/// Size in pixels of what OpenGL draws into (larger than the window on high-DPI screens).
struct PixelSize {
  int width = 0;
  int height = 0;
};

class SdlWindow {
 public:
  /// Opens the window and its context; null (logged) when SDL, the window or a 3.3 core context
  /// cannot be had.
  static std::unique_ptr<SdlWindow> open(const WindowSettings& settings, Log& log);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] SDL_Window* handle() const { return window_; }
  [[nodiscard]] SDL_GLContext context() const { return context_; }
  [[nodiscard]] PixelSize drawable_size() const;
  /// Window size in SDL's points (mouse coordinates); equal to pixels without high DPI.
  [[nodiscard]] PixelSize point_size() const;
  /// Pixels per point, at least 1 on any axis.
  [[nodiscard]] float pixel_scale() const;
  /// Window points to pixels, for input positions.
  [[nodiscard]] ScreenMapping screen_mapping() const;
  /// Dots per inch of the display the window is on, or 0 when SDL cannot tell.
  [[nodiscard]] float display_dpi() const;

  /// Switches between a window and desktop fullscreen.
  void toggle_fullscreen();
  /// Desktop fullscreen or a window; nothing happens when the window is already so.
  void set_fullscreen(bool on);
  /// Once per frame. SDL takes a switch to or from fullscreen as done the moment it asks for
  /// it; without a window manager nobody carries it out, and the window keeps its size while
  /// SDL reports the screen's. After every switch the size is read back from the display server
  /// until SDL agrees with it, and the sizes above report what the window really is.
  void refresh_size();
  [[nodiscard]] bool fullscreen() const;
  /// Vsync on or off, as far as the driver allows.
  void set_vsync(bool on);
  /// Lets the screen dim and lock, or keeps it awake.
  void set_keep_awake(bool awake);
  [[nodiscard]] bool keep_awake() const { return keep_awake_; }
  void swap();

 private:
  SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  SDL_Window* window_;
  SDL_GLContext context_;
  bool keep_awake_ = false;
  // Set after a fullscreen switch until SDL's size is the display server's again.
  bool size_unsure_ = false;
  // The window's size as the display server has it, while SDL's is wrong.
  std::optional<PixelSize> server_size_;
};

}  // namespace engine::backend
