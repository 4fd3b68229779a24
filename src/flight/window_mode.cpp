#include "flight/window_mode.h"

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "flight/player_settings.h"

void follow_window_mode(engine::World& world, PlayerSettings& settings) {
  engine::Application& app = world.app();
  settings.changed.add([&app, asked = settings.flag(Setting::fullscreen)](const PlayerSettings& changed) mutable {
    const bool fullscreen = changed.flag(Setting::fullscreen);
    if (fullscreen == asked) return;
    asked = fullscreen;
    app.request_fullscreen(fullscreen);
  });
  // The other mode than the window's: one that the command line opened fullscreen goes to a
  // window even while the setting already says so.
  app.set_fullscreen_key_handler([&app, &settings] {
    const bool fullscreen = !app.fullscreen();
    settings.set(Setting::fullscreen, fullscreen ? 1 : 0);
    if (app.fullscreen() != fullscreen) app.request_fullscreen(fullscreen);
  });
}
