#pragma once
// A screen laid over a scene's own screens that takes the keyboard while it is open (the settings
// screen, opened from the menu and from the pause screen, and the first flight's handling
// question, handling_question.h). It is published per world as this
// interface, so the scenes' controllers, which cannot see the layer that builds it, leave Escape
// to it while it shows.

namespace engine {
class World;
}

class OverlayScreen {
 public:
  OverlayScreen() = default;
  virtual ~OverlayScreen() = default;
  OverlayScreen(const OverlayScreen&) = delete;
  OverlayScreen& operator=(const OverlayScreen&) = delete;

  [[nodiscard]] virtual bool is_open() const = 0;
};

/// An overlay screen of this world (the settings screen or the handling question) is showing.
[[nodiscard]] bool overlay_open(const engine::World& world);
