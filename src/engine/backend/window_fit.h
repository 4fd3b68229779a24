#pragma once
// Where the first window opens: the largest 16:9 window up to the wished size whose frame, title
// bar included, fits inside the display's usable area (the screen less panels and docks),
// centred in it. Pure arithmetic, so it is tested without a display.

#include <optional>

namespace engine::backend {

/// A rectangle in screen points: top-left corner and size.
struct ScreenBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// The window manager's frame around the drawable area, in points (0 where unknown).
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

/// The drawable area of the window: 16:9, at most `wished` (taken as the largest 16:9 box within
/// it), within `usable` less `borders`, centred there. Nullopt when the usable area leaves no room
/// for even a small window, or is not known (zero or negative sizes): the caller keeps its size.
[[nodiscard]] std::optional<ScreenBox> fit_first_window(const ScreenBox& usable, const FrameBorders& borders,
                                                        int wished_width, int wished_height);

}  // namespace engine::backend
