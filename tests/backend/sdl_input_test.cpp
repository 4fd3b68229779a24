// SDL input fed with made-up events: what the game's InputFrame receives.

#include "engine/backend/sdl_input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace engine::backend {
namespace {

// A 640 x 480 point window drawn at twice the pixels (high DPI).
constexpr ScreenMapping kRetina{2.0F, 2.0F, 1280.0F, 960.0F};

// Hands made-up events straight to `input_`, without a window or SDL's event queue. Tests call the
// helpers to send events and then `next_frame` to see what one frame makes of them.
class SdlInputTest : public testing::Test {
 protected:
  // The first callback supplies the window mapping and the second counts the events passed on. The
  // mapping is refreshed here so that it is in place before the first event arrives.
  SdlInputTest() : input_([] { return kRetina; }, [this](const SDL_Event&) { ++events_seen_; }) {
    input_.refresh_mapping();
  }

  // Each call ends one input frame. Taps, motion and pointer events show up in one frame only, so
  // calling this twice in a row is itself a check.
  InputFrame next_frame() {
    InputFrame f;
    input_.write_frame(f);
    return f;
  }

  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    input_.handle(e);
  }

  // Positions are in window points, as SDL reports them, not in pixels. `which` tells a real mouse
  // from SDL's touch-made one.
  void mouse_button(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    input_.handle(e);
  }

  // SDL gives finger positions as fractions of the window, from 0 to 1 with y growing downwards.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input_.handle(e);
  }

  // Declared before `input_`, so the counter exists before the callback that writes to it and
  // outlives it.
  int events_seen_ = 0;
  SdlInput input_;
};

TEST(SdlInputKeyMapping, ScancodesMapToEngineKeys) {
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_A), Key::a);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_Z), Key::z);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_0), Key::digit0);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_9), Key::digit9);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_KP_0), Key::keypad0);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_KP_5), Key::keypad5);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_UP), Key::up);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_ESCAPE), Key::escape);
  // The Android back button acts as Escape.
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_AC_BACK), Key::escape);
  EXPECT_EQ(key_from_scancode(SDL_SCANCODE_F4), Key::f4);
  // A key the engine has no name for gives an empty result, not some default key.
  EXPECT_FALSE(key_from_scancode(SDL_SCANCODE_F11).has_value());
}

TEST_F(SdlInputTest, KeysHoldAndATapShowsForOneFrame) {
  key(SDL_SCANCODE_W, true);
  EXPECT_TRUE(next_frame().key(Key::w));
  EXPECT_TRUE(next_frame().key(Key::w));
  key(SDL_SCANCODE_W, false);
  EXPECT_FALSE(next_frame().key(Key::w));
  // Down and up between two frames: the game still sees the press once.
  key(SDL_SCANCODE_SPACE, true);
  key(SDL_SCANCODE_SPACE, false);
  EXPECT_TRUE(next_frame().key(Key::space));
  EXPECT_FALSE(next_frame().key(Key::space));
  // Two presses and two releases: the callback sees each event once, however the frames fall.
  EXPECT_EQ(events_seen_, 4);
}

TEST_F(SdlInputTest, TheMouseIsOneTouchInPixelsFromTheBottom) {
  mouse_button(true, 100, 40);
  InputFrame f = next_frame();
  ASSERT_EQ(f.touches.size(), 1U);
  EXPECT_EQ(f.touches[0].finger_id, 0);
  // Points are doubled to pixels and y is turned over: (100, 40) becomes (200, 80) from the top,
  // which is 880 from the bottom of 960.
  EXPECT_EQ(f.touches[0].position, Vec2(200.0F, 960.0F - 80.0F));
  ASSERT_EQ(f.pointer_events.size(), 1U);
  EXPECT_EQ(f.pointer_events[0].action, PointerAction::down);
  EXPECT_EQ(f.pointer_events[0].pointer_id, 0);
  ASSERT_TRUE(f.pointer_position.has_value());

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 110;
  motion.motion.y = 30;
  motion.motion.xrel = 10;
  motion.motion.yrel = -10;
  input_.handle(motion);
  f = next_frame();
  // 10 points are 20 pixels. SDL's yrel of -10 means upwards, so the y axis comes out as +20.
  EXPECT_EQ(f.axis(Axis::mouse_x), 20.0F);
  EXPECT_EQ(f.axis(Axis::mouse_y), 20.0F);
  ASSERT_EQ(f.touches.size(), 1U);
  EXPECT_EQ(f.touches[0].position, Vec2(220.0F, 900.0F));
  // Motion belongs to the frame it happened in and must not carry on while the mouse rests.
  EXPECT_EQ(next_frame().axis(Axis::mouse_x), 0.0F);

  mouse_button(false, 110, 30);
  f = next_frame();
  // Earlier frames have already shown this touch, so it ends at once on release. A click that no
  // frame has seen yet is kept for one, as the next test checks.
  EXPECT_TRUE(f.touches.empty());
  ASSERT_EQ(f.pointer_events.size(), 1U);
  EXPECT_EQ(f.pointer_events[0].action, PointerAction::up);
}

TEST_F(SdlInputTest, AClickShorterThanAFrameStillTouchesOnce) {
  mouse_button(true, 10, 10);
  mouse_button(false, 10, 10);
  const InputFrame f = next_frame();
  EXPECT_EQ(f.touches.size(), 1U);
  EXPECT_EQ(f.pointer_events.size(), 2U);
  EXPECT_TRUE(next_frame().touches.empty());
}

TEST_F(SdlInputTest, MouseCopiesOfTouchesAreIgnored) {
  // SDL marks the mouse events it makes from touches with this id. Taking them as well would
  // report one finger twice.
  mouse_button(true, 10, 10, SDL_TOUCH_MOUSEID);
  const InputFrame f = next_frame();
  EXPECT_TRUE(f.touches.empty());
  EXPECT_TRUE(f.pointer_events.empty());
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReused) {
  // SDL's ids are replaced by 1 and 2, since 0 is the mouse. (0.25, 0.5) of 1280 x 960 is (320,
  // 480), and y = 0 is the top edge, so the second finger lands at y = 960.
  finger(SDL_FINGERDOWN, 7001, 0.25F, 0.5F);
  finger(SDL_FINGERDOWN, 7002, 0.75F, 0.0F);
  InputFrame f = next_frame();
  ASSERT_EQ(f.touches.size(), 2U);
  EXPECT_EQ(f.touches[0].finger_id, 1);
  EXPECT_EQ(f.touches[0].position, Vec2(320.0F, 480.0F));
  EXPECT_EQ(f.touches[1].finger_id, 2);
  EXPECT_EQ(f.touches[1].position, Vec2(960.0F, 960.0F));

  finger(SDL_FINGERUP, 7001, 0.25F, 0.5F);
  f = next_frame();
  ASSERT_EQ(f.touches.size(), 1U);
  // The remaining finger keeps id 2 though it is now first in the list; the id, not the index,
  // identifies a touch.
  EXPECT_EQ(f.touches[0].finger_id, 2);
  ASSERT_EQ(f.pointer_events.size(), 1U);
  EXPECT_EQ(f.pointer_events[0].pointer_id, 1);

  finger(SDL_FINGERDOWN, 7003, 0.5F, 0.5F);
  f = next_frame();
  ASSERT_EQ(f.touches.size(), 2U);
  // The new finger takes the freed id 1 but comes after the older one, so the list is not sorted
  // by id.
  EXPECT_EQ(f.touches[1].finger_id, 1);
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverything) {
  key(SDL_SCANCODE_UP, true);
  mouse_button(true, 10, 10);
  finger(SDL_FINGERDOWN, 1, 0.5F, 0.5F);
  // Uses up the frame with the two presses, so the pointer events counted below are just the
  // releases.
  next_frame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input_.handle(focus);
  InputFrame f = next_frame();
  EXPECT_FALSE(f.key(Key::up));
  // The mouse and the finger each appear one last time, marked cancelled, and are gone in the
  // frame after.
  ASSERT_EQ(f.touches.size(), 2U);
  EXPECT_TRUE(f.touches[0].cancelled);
  EXPECT_TRUE(f.touches[1].cancelled);
  // Every pointer held down is released, so no hold button stays pressed.
  ASSERT_EQ(f.pointer_events.size(), 2U);
  EXPECT_EQ(f.pointer_events[0].action, PointerAction::up);
  EXPECT_EQ(f.pointer_events[1].action, PointerAction::up);
  EXPECT_TRUE(next_frame().touches.empty());
}

TEST(SdlInputGamepad, AHotPluggedPadsLeftStickFeedsTheAxesAndTheStick) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    // The inner block ends the life of `input` before the controller subsystem is shut down below.
    SdlInput input([] { return kRetina; }, nullptr);
    // A virtual pad needs no hardware. It gets the full set of axes and buttons, so the
    // SDL_CONTROLLER_* values can be used as indices into it.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // Half of the range, upwards: 16384 / 32767 is about 0.5.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -16384);
    InputFrame f;
    // The first poll lets the input pick up the newly attached pad; the checks read the second
    // frame.
    input.poll(f, 0.0);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_FLOAT_EQ(f.axis(Axis::horizontal), 1.0F);
    // Stick up (negative SDL y) is Vertical up.
    EXPECT_NEAR(f.axis(Axis::vertical), 0.5F, 1e-3F);
    EXPECT_FLOAT_EQ(f.stick.x, 1.0F);
    // Half deflection stays one half, so values outside the dead zone are not stretched to make up
    // for it.
    EXPECT_NEAR(f.stick.y, 0.5F, 1e-3F);

    // 1000 / 32767 is about 0.03, the kind of small offset a resting stick reports.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 1000);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_EQ(f.axis(Axis::horizontal), 0.0F) << "inside the dead zone";

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_EQ(f.axis(Axis::horizontal), 0.0F);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(SdlInputGamepad, ButtonsTriggersAndTheRightStickComeAndGoWithThePad) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    Log log;
    SdlInput input([] { return kRetina; }, nullptr, &log);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    InputFrame f;
    input.poll(f, 0.0);
    EXPECT_TRUE(f.pad_connected);
    EXPECT_TRUE(log.contains_part("Input: gamepad")) << "a pad that comes is logged";

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    // The negative end reaches one step further than the positive one, and the result must still
    // be -1, not slightly beyond it.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_TRUE(f.pad_button(GamepadButton::a));
    EXPECT_TRUE(f.pad_button(GamepadButton::dpad_up));
    EXPECT_TRUE(f.pad_button(GamepadButton::back));
    EXPECT_FALSE(f.pad_button(GamepadButton::b));
    // The pad is a pad: its buttons press no keys.
    EXPECT_TRUE(f.keys.none());
    EXPECT_FLOAT_EQ(f.left_trigger, 1.0F);
    EXPECT_EQ(f.right_trigger, 0.0F);
    EXPECT_FLOAT_EQ(f.right_stick.x, -1.0F);
    EXPECT_NEAR(f.right_stick.y, -0.5F, 1e-3F) << "stick down is y down";
    EXPECT_EQ(f.stick, Vec2{0.0F}) << "the left stick did not move";

    // About 0.06 of full deflection. The right stick needs its own dead zone check, as it is
    // reported apart from the left one.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 2000);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_EQ(f.right_stick.x, 0.0F) << "inside the dead zone";

    // The pad leaves with three buttons and the left trigger still held. The next poll must clear
    // them, or they would stay pressed with no pad to release them.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    f = InputFrame{};
    input.poll(f, 0.0);
    EXPECT_FALSE(f.pad_connected);
    EXPECT_TRUE(f.pad_buttons.none());
    EXPECT_EQ(f.left_trigger, 0.0F);
    EXPECT_TRUE(log.contains_part("disconnected"));
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(SdlInputGamepad, MappingFilesAddToTheDatabaseAndBadOnesAreOneLine) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const support::TempDir data{"rotorcity-pads"};
  const std::filesystem::path good = data.path() / "gamecontrollerdb.txt";
  // The comment line does not count as a mapping. SDL takes a mapping from a file only when its
  // platform field names the running system.
  std::ofstream(good) << "# a comment\n"
                         "03000000aaaa0000bbbb000000000000,Rotor Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
  // A folder with a file's name: the path exists, yet there is nothing to read as text.
  std::filesystem::create_directory(data.path() / "folder.txt");
  // The explicit length keeps the zero bytes in the middle; a plain string literal would end at
  // the first one.
  std::ofstream(data.path() / "binary.txt", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0garbage,,:\n", 22);
  struct Case {
    std::filesystem::path file;
    // The number of mappings the call should return; 0 covers both an unreadable path and a
    // readable file with nothing usable.
    int added;
    const char* line;
  };
  const std::vector<Case> cases = {
      {good, 1, "1 controller mappings from"},
      {data.path() / "none.txt", 0, "no controller mappings at"},
      {data.path() / "folder.txt", 0, "not loaded: not a regular file"},
      {data.path() / "binary.txt", 0, "0 controller mappings from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    // A new log for each case, so the line count below belongs to a single call.
    Log log;
    EXPECT_EQ(load_controller_mappings(c.file, log), c.added);
    EXPECT_TRUE(log.contains_part(c.line)) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_EQ(log.lines().size(), 1U);
  }
  // Asks SDL itself whether the good file's mapping arrived, while the subsystem is still running.
  // The string returned belongs to the caller, hence the `SDL_free` below.
  const char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000"));
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Rotor Test Pad"), std::string::npos);
  SDL_free(const_cast<char*>(mapping));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace engine::backend
