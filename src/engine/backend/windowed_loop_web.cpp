#include "engine/backend/windowed.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/runtime/state_dump.h"
#include "engine/core/world.h"

// The browser owns the frame loop: run() hands it one frame at a time through
// emscripten_set_main_loop_arg, on the page's animation frames, and never returns; the runtime
// and the world stay alive for the page's life.

namespace engine::backend {
namespace {

// The page's hooks (web/index.html, web/pre.js).
EM_JS(void, tell_page_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, tell_page_world, (const void* world), { Module.rotorcityWorld = world; });

struct BrowserLoop {
  WindowedRuntime* runtime = nullptr;
  World* world = nullptr;
  double last_ms = 0.0;
  bool first_frame_told = false;
  /// Frames still to show before the loop ends; 0 or below: for the page's life.
  int frames_left = 0;
};

void browser_frame(void* arg) {
  auto& loop = *static_cast<BrowserLoop*>(arg);
  const double now = emscripten_get_now();
  const double dt = std::clamp((now - loop.last_ms) / 1000.0, 0.0, kLongestFrame);
  loop.last_ms = now;
  loop.runtime->frame(static_cast<float>(dt));
  if (!loop.first_frame_told) {
    loop.first_frame_told = true;
    tell_page_first_frame();
  }
  const bool last_frame = loop.frames_left > 0 && --loop.frames_left == 0;
  if (loop.world->app().quit_requested()) loop.world->log().info("Window: the game quit; the page stays");
  if (loop.world->app().quit_requested() || last_frame) emscripten_cancel_main_loop();
}

}  // namespace

int WindowedRuntime::run(int frames) {
  // Never freed: the loop lasts as long as the page.
  auto* loop = new BrowserLoop{this, &world(), emscripten_get_now(), false, frames};
  // The page's test hook reads the world's state through rotorcity_state_dump.
  tell_page_world(loop->world);
  emscripten_set_main_loop_arg(&browser_frame, loop, 0, 1);
  return 0;
}

}  // namespace engine::backend

/// The state dump of `world` as JSON text, in memory the caller frees (the page's test hook).
extern "C" EMSCRIPTEN_KEEPALIVE char* rotorcity_state_dump(const engine::World* world) {
  const std::string text = engine::dump_state(*world).dump();
  auto* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
