// The first window's size and place on displays of every kind, decorations told or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/window_fit.h"

namespace engine::backend {
namespace {

// Checks fit_first_window, which turns a usable screen area, the window's borders and a wished
// size into a position and size, or into nothing when no fit can be given. The first test runs a
// table of displays and compares both the exact box and the rules behind it: a 16:9 shape, and a
// frame that stays inside the usable area. The second shows that a wish below the screen's size
// limits the result.
TEST(WindowFit, LargestSixteenByNineThatFitsTheUsableAreaCentred) {
  struct Case {
    std::string display;
    ScreenBox usable;
    FrameBorders borders;
    std::optional<ScreenBox> window;
  };
  // Borders are listed top, left, bottom, right. For the 720-line screen, the title bar leaves 690
  // lines; 76 steps of 16 x 9 fit, giving 1216 x 684. Centred, x is (1280 - 1216) / 2 = 32 and y
  // is 30 + (690 - 684) / 2 = 33.
  const std::vector<Case> cases = {
      {"a full HD screen keeps 1280 x 720", {0, 0, 1920, 1080}, {}, ScreenBox{320, 180, 1280, 720}},
      {"the same with a frame, still room", {0, 0, 1920, 1050}, {30, 1, 1, 1}, ScreenBox{320, 179, 1280, 720}},
      {"a 720-line screen with a title bar", {0, 0, 1280, 720}, {30, 0, 0, 0}, ScreenBox{32, 33, 1216, 684}},
      {"a 768-line laptop with a panel", {0, 27, 1366, 741}, {37, 2, 2, 2}, ScreenBox{59, 64, 1248, 702}},
      {"a 4:3 screen goes by its width", {0, 0, 1024, 768}, {}, ScreenBox{0, 96, 1024, 576}},
      {"a second monitor to the right", {1920, 0, 2560, 1440}, {}, ScreenBox{2560, 360, 1280, 720}},
      {"borders SDL could not tell count nothing",
       {0, 0, 1920, 1080},
       {-1, -1, -1, -1},
       ScreenBox{320, 180, 1280, 720}},
      {"an unknown usable area leaves the size alone", {0, 0, 0, 0}, {}, std::nullopt},
      {"a screen too small for any window leaves it too", {0, 0, 300, 200}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const std::optional<ScreenBox> got = fit_first_window(c.usable, c.borders, 1280, 720);
    ASSERT_EQ(got.has_value(), c.window.has_value());
    if (!got) continue;
    EXPECT_EQ(got->x, c.window->x);
    EXPECT_EQ(got->y, c.window->y);
    EXPECT_EQ(got->width, c.window->width);
    EXPECT_EQ(got->height, c.window->height);
    EXPECT_EQ(got->width * 9, got->height * 16) << "exactly 16:9";
    // The whole frame inside the usable area.
    const FrameBorders b{std::max(0, c.borders.top), std::max(0, c.borders.left), std::max(0, c.borders.bottom),
                         std::max(0, c.borders.right)};
    // The box is the window without its borders, so these are added back. On the 768-line laptop
    // the frame fills the height exactly: 64 - 37 = 27 at the top, 64 + 702 + 2 = 768 at the
    // bottom.
    EXPECT_GE(got->x - b.left, c.usable.x);
    EXPECT_GE(got->y - b.top, c.usable.y);
    EXPECT_LE(got->x + got->width + b.right, c.usable.x + c.usable.width);
    EXPECT_LE(got->y + got->height + b.bottom, c.usable.y + c.usable.height) << "the bottom shows";
  }
}

TEST(WindowFit, ASmallerWishIsKeptAndItsShapeMadeSixteenByNine) {
  const std::optional<ScreenBox> small = fit_first_window({0, 0, 1920, 1080}, {}, 800, 600);
  ASSERT_TRUE(small.has_value());
  // The width decides: 800 / 16 = 50 steps, while 600 lines would allow 66, so the height becomes
  // 50 * 9 = 450.
  EXPECT_EQ(small->width, 800);
  EXPECT_EQ(small->height, 450);
}

}  // namespace
}  // namespace engine::backend
