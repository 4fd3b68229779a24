// The window as the display server has it. The test display runs no window manager, as a bare
// X session or a kiosk does: nobody carries out a switch to fullscreen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/backend/windowed.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "support/test_display.h"

namespace engine::backend {
namespace {

// Opens windows on the test display through WindowedRuntime and checks the size and mode they end
// up with, as seen by SDL, the screen's pixels and the UI. Key presses go in through SDL's own
// event queue, as a keyboard's would, while the application's requests and key handler go in
// through the World. Neither is checked at once: a test runs frames after the input and then
// looks. The World is declared before the runtime opened on it, so it outlives that runtime.
void press_f11() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_F11;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
}

TEST(SdlWindowTest, EveryFullscreenSwitchDrawsAtTheWindowsRealSize) {
  REQUIRE_TEST_DISPLAY();
  World world;
  WindowedOptions options;
  options.width = 800;
  options.height = 600;
  options.vsync = false;
  const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
  ASSERT_NE(runtime, nullptr);
  const float dt = world.time().fixed_delta_time();
  for (int i = 0; i < 3; ++i) runtime->frame(dt);
  // Each pass presses F11 once, so the mode alternates: fullscreen, windowed, fullscreen. With no
  // window manager to resize it, the window stays 800 x 600 throughout, and pixels and UI layout
  // must follow that size, not the 1280 x 720 of the display.
  for (const char* when : {"fullscreen", "windowed again", "fullscreen again"}) {
    SCOPED_TRACE(when);
    press_f11();
    for (int i = 0; i < 3; ++i) runtime->frame(dt);
    const Pixels shown = runtime->read_screen();
    EXPECT_EQ(shown.width, 800);
    EXPECT_EQ(shown.height, 600);
    EXPECT_EQ(world.ui().screen_size(), Vec2(800.0F, 600.0F)) << "the UI lays out for the window it is in";
  }
}

TEST(SdlWindowTest, TheFirstWindowShrinksToTheDisplayUnlessItsSizeWasAskedFor) {
  REQUIRE_TEST_DISPLAY();
  // The test display is 1280 x 720 with no window manager, so no frame.
  for (const bool fit : {true, false}) {
    SCOPED_TRACE(fit ? "fitted" : "as asked");
    World world;
    WindowedOptions options;
    options.width = 1920;
    options.height = 1080;
    options.vsync = false;
    options.fit_to_display = fit;
    const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
    ASSERT_NE(runtime, nullptr);
    runtime->frame(world.time().fixed_delta_time());
    // The wish of 1920 x 1080 is already 16:9, so fitting it to the display gives the full 1280 x
    // 720; unfitted, the window keeps its size although it is larger than the display.
    EXPECT_EQ(world.ui().screen_size(), fit ? Vec2(1280.0F, 720.0F) : Vec2(1920.0F, 1080.0F));
  }
}

TEST(SdlWindowTest, TheApplicationsFullscreenRequestSwitchesTheWindowOncePerRequest) {
  REQUIRE_TEST_DISPLAY();
  World world;
  WindowedOptions options;
  options.vsync = false;
  const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
  ASSERT_NE(runtime, nullptr);
  // The SDL_WINDOW_FULLSCREEN_DESKTOP mask includes the bit of SDL_WINDOW_FULLSCREEN, so a
  // non-zero result means either kind of fullscreen. The window is found through the GL context
  // current on this thread, so the runtime must be open.
  const auto fullscreen = [] { return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  const auto frames = [&] {
    for (int i = 0; i < 3; ++i) runtime->frame(world.time().fixed_delta_time());
  };
  frames();
  EXPECT_FALSE(fullscreen());
  world.app().request_fullscreen(true);
  frames();
  EXPECT_TRUE(fullscreen());
  // F11 still switches back, and the old request is not carried out again.
  press_f11();
  frames();
  EXPECT_FALSE(fullscreen());
  // The same value as the first request, made after F11 has left fullscreen: it must count as a
  // new request, not as one already carried out.
  world.app().request_fullscreen(true);
  frames();
  EXPECT_TRUE(fullscreen());
  world.app().request_fullscreen(false);
  frames();
  EXPECT_FALSE(fullscreen());
}

TEST(SdlWindowTest, TheFullscreenKeyIsTheGamesWhenItTakesIt) {
  REQUIRE_TEST_DISPLAY();
  World world;
  WindowedOptions options;
  options.vsync = false;
  options.fullscreen = true;
  const std::unique_ptr<WindowedRuntime> runtime = WindowedRuntime::open(world, options);
  ASSERT_NE(runtime, nullptr);
  EXPECT_TRUE(world.app().fullscreen()) << "the application knows the mode the window opened in";
  const auto fullscreen = [] { return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  const auto frames = [&] {
    for (int i = 0; i < 3; ++i) runtime->frame(world.time().fixed_delta_time());
  };
  int presses = 0;
  // The handler holds a reference to the local counter, so it must not be called once the counter
  // is gone; it is taken off again below.
  world.app().set_fullscreen_key_handler([&presses] { ++presses; });
  press_f11();
  frames();
  // Three frames ran after a single key-down event, and the handler must still have been called
  // exactly once.
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(fullscreen()) << "the game decides; the key alone switches nothing";
  world.app().set_fullscreen_key_handler(nullptr);
  press_f11();
  frames();
  EXPECT_FALSE(fullscreen()) << "with nobody taking the key it switches to the other mode";
}

}  // namespace
}  // namespace engine::backend
