/*
 * Builds the window, renderer, GUI layer and UI painter in order of dependency, plugs them into a
 * World together with input and audio, and takes them out again when the runtime goes away. All of
 * it hangs off one heap-allocated Parts, whose address the renderer and input callbacks capture.
 * Each frame applies the application's pending window settings, steps the world, draws the UI over
 * the result, updates the sound and swaps. The screenshot path drives the same frames by hand with
 * a fixed time step.
 */
#include "engine/backend/windowed.h"

#include <algorithm>
#include <utility>

#include <SDL.h>

#include "engine/core/application.h"
#include "engine/audio/audio.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/imgui_layer.h"
#include "engine/backend/openal_audio.h"
#include "engine/backend/png_io.h"
#include "engine/backend/sdl_input.h"
#include "engine/backend/sdl_window.h"
#include "engine/backend/ui_painter.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "engine/core/world.h"

namespace engine::backend {
namespace {

// Key repeats are ignored, so holding the key down counts as one press. Return needs either Alt
// key held; F11 works with any modifiers.
bool is_fullscreen_key(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return false;
  const SDL_Scancode code = key.keysym.scancode;
  return code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT) != 0);
}

}  // namespace

// Members are destroyed in reverse order, so the painter goes before the GUI layer and renderer it
// refers to, and the window goes last. Keep that order when adding a member.
struct WindowedRuntime::Parts {
  World& world;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<ImGuiLayer> imgui;
  std::unique_ptr<UiPainter> painter;
  // Owned by the world's audio system once installed.
  OpenAlAudio* audio = nullptr;
  RenderStats last;
  // The game's fullscreen requests carried out so far; the mode the window opened in stands
  // until the next one.
  int fullscreen_requests = 0;
  // Stays false until every fallible step of open() has succeeded, so a failed open leaves the
  // world's backends untouched.
  bool installed = false;

  explicit Parts(World& w) : world(w) {}
  // The body runs before the members are destroyed, so the world lets go of the renderer and GUI
  // pointers, and of the input callbacks that use this object, while all of them are still alive.
  ~Parts() {
    if (!installed) return;
    world.render().set_backend(nullptr);
    world.gui().set_backend(nullptr);
    world.input().set_backend(nullptr);
    world.audio().set_backend(nullptr);
  }
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  void on_event(const SDL_Event& e) {
    imgui->process_event(e);
    if (e.type == SDL_QUIT) world.app().quit();
    if (e.type == SDL_KEYDOWN && is_fullscreen_key(e.key)) world.app().press_fullscreen_key();
  }

  [[nodiscard]] ScreenSize screen() const {
    const PixelSize s = window->drawable_size();
    return {s.width, s.height};
  }
};

WindowedRuntime::WindowedRuntime(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
WindowedRuntime::~WindowedRuntime() = default;

std::unique_ptr<WindowedRuntime> WindowedRuntime::open(World& world, const WindowedOptions& options) {
  Log& log = world.log();
  auto parts = std::make_unique<Parts>(world);
  parts->window = SdlWindow::open(options, log);
  if (!parts->window) return nullptr;
  // Moving the unique_ptr into the runtime later does not move the Parts itself, so callbacks can
  // keep this raw pointer.
  Parts* p = parts.get();
  parts->renderer = GlRenderer::create(log, [p] { return p->screen(); });
  if (!parts->renderer) return nullptr;
  parts->imgui = ImGuiLayer::create(*parts->window, world.input(), log);
  if (!parts->imgui) return nullptr;
  parts->painter = std::make_unique<UiPainter>(*parts->imgui, *parts->renderer);

  parts->installed = true;
  world.app().set_opened_fullscreen(parts->window->fullscreen());
  // Takes the present count as already handled; otherwise requests made before opening would
  // change the mode on the first frame.
  parts->fullscreen_requests = world.app().fullscreen_requests();
  world.render().set_backend(parts->renderer.get());
  world.gui().set_backend(parts->imgui.get());
  // Before the first poll, so pads plugged in at start open with these mappings.
  if (const auto& data = world.app().data_path(); !data.empty()) load_controller_mappings(data / "gamecontrollerdb.txt", log);
  world.input().set_backend(std::make_unique<SdlInput>([p] { return p->window->screen_mapping(); },
                                                       [p](const SDL_Event& e) { p->on_event(e); }, &log));
  auto audio = std::make_unique<OpenAlAudio>(log);
  // The raw pointer is taken before ownership moves to the world, because frame() and the audio
  // queries still need it.
  parts->audio = audio.get();
  world.audio().set_backend(std::move(audio));
  if (const float dpi = parts->window->display_dpi(); dpi > 0.0F) world.app().set_screen_dpi(dpi);
  return std::unique_ptr<WindowedRuntime>(new WindowedRuntime(std::move(parts)));
}

void WindowedRuntime::frame(float dt) {
  Parts& p = *parts_;
  const Application& app = p.world.app();
  if (app.keep_screen_awake() != p.window->keep_awake()) p.window->set_keep_awake(app.keep_screen_awake());
  // Comparing counts merges several requests between two frames: going from 2 to 4 makes one call,
  // with the latest mode.
  if (app.fullscreen_requests() != p.fullscreen_requests) {
    p.fullscreen_requests = app.fullscreen_requests();
    p.window->set_fullscreen(app.fullscreen());
  }
  // The size is refreshed before it is read, so the layout and the painter below work with the
  // same current size.
  p.window->refresh_size();
  p.renderer->begin_frame();
  const ScreenSize screen = p.screen();
  p.world.ui().set_screen_size(Vec2{static_cast<float>(screen.width), static_cast<float>(screen.height)});
  p.world.step_frame(dt);
  p.renderer->bind_screen();
  p.painter->draw(p.world.ui().layout(), static_cast<float>(screen.height));
  if (const std::string* notice = p.world.ui().notice()) p.painter->draw_notice(*notice, static_cast<float>(screen.width));
  p.renderer->count_ui_draw_calls(p.imgui->render());
  p.audio->update(p.world.audio(), dt);
  // Copied after the UI's draw calls are counted, so the saved figures include them.
  p.last = p.renderer->stats();
  p.renderer->present();
  p.window->swap();
}

World& WindowedRuntime::world() const { return parts_->world; }

Pixels WindowedRuntime::read_screen() const { return parts_->renderer->read_screen(); }
RenderStats WindowedRuntime::last_frame_stats() const { return parts_->last; }
RenderSettings& WindowedRuntime::render_settings() { return parts_->renderer->settings(); }
bool WindowedRuntime::audio_device_open() const { return parts_->audio->has_device(); }
int WindowedRuntime::audio_errors() const { return parts_->audio->error_count(); }
int WindowedRuntime::audio_voices_playing() const { return parts_->audio->playing_voices(); }

int run_windowed(World& world, const WindowedOptions& options, int frames) {
  const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
  if (!runtime) return 1;
  return runtime->run(frames);
}

int take_screenshot(World& world, const std::filesystem::path& file, int frames, WindowedOptions options,
                    std::unique_ptr<InputBackend> input) {
  options.hidden = true;
  // Frames are stepped by hand; waiting for the display would only slow them down.
  options.vsync = false;
  const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
  if (!runtime) return 1;
  // Must follow open(), which installs the window's own input and would replace this one.
  if (input) world.input().set_backend(std::move(input));
  // The fixed step makes the simulated time depend on the frame count alone, not on how fast the
  // machine draws.
  const float dt = world.time().fixed_delta_time();
  for (int i = 0; i < std::max(1, frames); ++i) runtime->frame(dt);
  const bool written = save_png(runtime->read_screen(), file, world.log());
  if (written) world.log().info("Screenshot: wrote " + file.string());
  return written ? 0 : 1;
}

}  // namespace engine::backend
