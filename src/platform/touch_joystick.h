#pragma once
// An on-screen touch joystick. Its object is a UI object (laid out by the engine's UI model) whose
// rectangle is the base area; a finger that goes down inside the area, where no other UI covers
// it, takes the stick until it lifts. The movement vector is the finger's offset from the centre
// divided by the radius, kept inside the unit circle, so each axis reads -1 ... 1 (x right, y up);
// it is zero while no finger holds the stick.
//
// Fingers come from the engine's touches (on desktop the mouse is one of them). Headless runs can
// also hold the stick with a finger of its own through `touch_at` and `release`.
//
// The stick reads the frame's touches the first time anyone asks for the vector in that frame, or
// in its own update at the latest, so a reader in the physics step sees this frame's finger.

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"

namespace platform {

class TouchJoystick final : public engine::Component {
 public:
  /// How far the knob travels from the centre, in reference pixels; 0 or less takes half the base
  /// area's smaller side.
  float radius = 0.0F;
  /// The knob's UI object, pinned to the base's centre by `RectTransform::place`; the stick moves
  /// it with the finger. Optional.
  engine::Ref<engine::GameObject> knob;
  /// Called with the new vector whenever it changes: while a finger drags the stick, and once
  /// with zero when the finger lets go.
  engine::Multicast<engine::Vec2> on_change;

  /// This frame's movement vector.
  [[nodiscard]] engine::Vec2 movement();
  [[nodiscard]] bool is_touched() const { return finger_.has_value(); }

  /// Headless driving: puts the stick's own finger at a screen position (pixels, origin
  /// bottom-left). It takes the stick only by going down inside the free base area, and then
  /// follows wherever it is moved, like a real finger. Ignored while a real finger holds the stick.
  void touch_at(const engine::Vec2& screen_position);
  /// Lets go of the finger holding the stick, whichever it is.
  void release();

  /// The base area as laid out this frame; none while it is not on screen.
  [[nodiscard]] std::optional<engine::UiElement> layout() const;

  void update() override;
  void on_disable() override;

 private:
  static constexpr int kOwnFinger = std::numeric_limits<int>::min();

  /// Reads this frame's touches, once per frame.
  void sync();
  void follow_finger(const engine::UiElement& area);
  void grab_finger(const engine::UiElement& area);
  /// Whether a finger going down here takes the stick.
  [[nodiscard]] bool takes(const engine::UiElement& area, const engine::Vec2& screen_position) const;
  void deflect(const engine::UiElement& area, const engine::Vec2& screen_position);
  /// Stores the vector, moves the knob `reach` reference pixels per unit, reports a change.
  void set_vector(const engine::Vec2& v, float reach);
  void follow_stick(const engine::UiElement& area);

  std::optional<int> finger_;
  engine::Vec2 vector_{0.0F};
  std::uint64_t synced_frame_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace platform
