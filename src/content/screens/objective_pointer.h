#pragma once
// The objective pointer of the flight display: where the objective (gameplay/objective.h) is, as
// the player reads it on screen.
//
//   PointerArrow     "V" over the objective while it shows inside the pointer's frame; at the
//                    frame's edge "<", ">", "^" or "v" towards it while it is off screen, behind
//                    buildings out of sight of the frame, or behind the camera (then on the side
//                    it lies, at mid height)
//   PointerDistance  "120 m"; for a helicopter to follow "120 / 200 m", the mission's limit
//   PointerHeight    "ABOVE 12 m" (climb), "BELOW 8 m" (descend) or "LEVEL"
//
// The screens file authors the elements under the flight display ("ObjectivePointer", a panel
// whose rectangle is the frame the arrow stays in, clear of the HUD's panels and the minimap, and
// its children of the names above, "PointerInfo" holding the two labels beside the arrow), so the
// pointer shows and hides with the flight display. Nothing of it takes presses.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
class World;
}

namespace content {

class ObjectivePointer final : public engine::Component {
 public:
  /// Height differences closer than this read "LEVEL".
  static constexpr float kLevelWithin = 1.5F;

  void start() override;
  /// After the cameras moved this frame.
  void late_update() override;

 private:
  /// Where the objective shows: inside the frame (true), or at the frame's edge towards it.
  struct Placement {
    engine::Vec2 at{0.0F};
    bool inside = false;
    char edge = 'V';
  };
  [[nodiscard]] Placement place(const engine::Vec3& target, const engine::UiRect& frame) const;
  void show(bool shown);
  void put(engine::GameObject* object, const engine::Vec2& screen_point, const engine::UiRect& frame, float scale,
           const engine::Vec2& pivot);

  engine::Ref<engine::GameObject> arrow_;
  engine::Ref<engine::GameObject> info_;
  engine::Ref<engine::Text> arrow_text_;
  engine::Ref<engine::Text> distance_;
  engine::Ref<engine::Text> height_;
};

}  // namespace content
