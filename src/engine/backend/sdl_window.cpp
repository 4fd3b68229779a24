#include "engine/backend/sdl_window.h"

#include <algorithm>
#include <string>

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif
#include <epoxy/gl.h>

#include "engine/backend/gl_platform.h"
#include "engine/backend/window_fit.h"
#include "engine/core/log.h"

namespace engine::backend {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

void log_sdl_error(Log& log, std::string_view what) {
  log.error(std::string(what) + ": " + SDL_GetError());
}

Uint32 window_flags(const WindowSettings& s) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return flags;
}

void request_context() {
  request_gl_context();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// The window's size as the X server has it; nullopt elsewhere (Wayland, other platforms), where
// SDL hears of every change.
std::optional<PixelSize> x11_window_size([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return std::nullopt;
  return PixelSize{attributes.width, attributes.height};
#else
  return std::nullopt;
#endif
}

bool fits(const WindowSettings& s) { return s.fit_to_display && !s.fullscreen && !s.hidden; }

/// The window's drawable area on display 0 (where a new window opens) or the one it is on, given
/// the frame it has; nullopt when the display says nothing useful.
std::optional<ScreenBox> fitted_box(int display, const FrameBorders& borders, const WindowSettings& s) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::nullopt;
  return fit_first_window({usable.x, usable.y, usable.w, usable.h}, borders, s.width, s.height);
}

// The frame is known only once the window manager has framed the window; then the fit is done
// again without it.
void refit_to_frame(SDL_Window* window, const WindowSettings& s, Log& log) {
  FrameBorders b;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) == 0) {
    if (const std::optional<ScreenBox> box = fitted_box(display, b, s)) {
      SDL_SetWindowSize(window, box->width, box->height);
      SDL_SetWindowPosition(window, box->x, box->y);
    }
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width == s.width && height == s.height) return;
  log.info("Window: " + std::to_string(width) + " x " + std::to_string(height) + " to fit the display");
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& settings, Log& log) {
  // The game asks for the screen to stay awake itself; SDL's default would keep it awake always.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    log_sdl_error(log, "SDL video could not start");
    return nullptr;
  }
  request_context();
  const std::optional<ScreenBox> box = fits(settings) ? fitted_box(0, {}, settings) : std::nullopt;
  SDL_Window* window =
      box ? SDL_CreateWindow(settings.title.c_str(), box->x, box->y, box->width, box->height, window_flags(settings))
          : SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, window_flags(settings));
  if (window == nullptr) {
    log_sdl_error(log, "The window could not be opened");
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr || !gl_context_usable()) {
    log_sdl_error(log, "No " + std::string(gl_context_name()));
    if (context != nullptr) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  if (fits(settings)) refit_to_frame(window, settings, log);
  std::unique_ptr<SdlWindow> out(new SdlWindow(window, context));
  out->set_vsync(settings.vsync);
  out->set_keep_awake(false);
  return out;
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

// On X11 a point is a pixel, so the server's size stands for both.
PixelSize SdlWindow::drawable_size() const {
  if (server_size_) return *server_size_;
  PixelSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

PixelSize SdlWindow::point_size() const {
  if (server_size_) return *server_size_;
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

float SdlWindow::pixel_scale() const {
  const PixelSize pixels = drawable_size();
  const PixelSize points = point_size();
  if (points.width <= 0) return 1.0F;
  return std::max(1.0F, static_cast<float>(pixels.width) / static_cast<float>(points.width));
}

ScreenMapping SdlWindow::screen_mapping() const {
  const PixelSize pixels = drawable_size();
  const PixelSize points = point_size();
  if (points.width <= 0 || points.height <= 0) return {};
  return {static_cast<float>(pixels.width) / static_cast<float>(points.width),
          static_cast<float>(pixels.height) / static_cast<float>(points.height), static_cast<float>(pixels.width),
          static_cast<float>(pixels.height)};
}

float SdlWindow::display_dpi() const {
  float dpi = 0.0F;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0.0F;
  return dpi;
}

void SdlWindow::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  size_unsure_ = true;
  refresh_size();
}

void SdlWindow::set_fullscreen(bool on) {
  if (fullscreen() != on) toggle_fullscreen();
}

void SdlWindow::refresh_size() {
  if (!size_unsure_) return;
  const std::optional<PixelSize> server = x11_window_size(window_);
  PixelSize sdl;
  SDL_GetWindowSize(window_, &sdl.width, &sdl.height);
  // A window manager carries the switch out a little later, and SDL hears of it; until then,
  // and for good without one, the server's size is the one to draw at.
  if (!server || (server->width == sdl.width && server->height == sdl.height)) {
    size_unsure_ = false;
    server_size_.reset();
    return;
  }
  server_size_ = server;
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::set_vsync(bool on) {
  // Adaptive vsync first: a late frame tears instead of waiting a whole refresh.
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    return;
  }
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

void SdlWindow::set_keep_awake(bool awake) {
  keep_awake_ = awake;
  if (awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::backend
