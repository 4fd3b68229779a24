/*
 * Runs the frame loop on real time, measuring each step from the start of the previous frame, so
 * time spent sleeping counts too.
 */
#include "engine/backend/windowed.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/application.h"
#include "engine/core/world.h"

namespace engine::backend {

int WindowedRuntime::run(int frames) {
  const Application& app = world().app();
  const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  for (int shown = 0; !app.quit_requested() && (frames <= 0 || shown < frames); ++shown) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = std::min(static_cast<double>(now - last) / frequency, kLongestFrame);
    last = now;
    frame(static_cast<float>(dt));
    const int fps = app.target_frame_rate();
    if (fps <= 0) continue;
    // A target rate paces the loop itself; vsync may slow it further but never speeds it up.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    // At 60 frames per second with 10 ms spent, about 6.67 ms remain and the cast cuts the delay
    // to 6 ms; a late frame does not wait.
    const double wait = 1.0 / fps - spent;
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  return 0;
}

}  // namespace engine::backend
