#pragma once
// The city's touch controls (the four hold buttons and the joystick) drawn as the player's
// on-screen controls setting says: ALWAYS draws them; NEVER hides them; AUTO hides them until a
// finger or the mouse goes down on one of them, then draws them for the rest of the run. Hidden
// controls are only not drawn: they stay active, named and pressable, so a press on an unseen
// control in AUTO both works and reveals them, and scripts press them by name as before (a named
// press is not a finger, so it reveals nothing). The fire, water and drop buttons are not among
// them: they show only in the missions that use them and tell the player what the mission offers.
//
// The controls are the elements of the screens that work the control collector, found by their
// actions and field, so a renamed or moved control stays one of them. The tutorial's highlights
// lie on them and are drawn with them; its message box is not one of them.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class World;
}

namespace content {

struct ScreenLayout;

class TouchControls final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> controls;

  /// Whether the controls are drawn now.
  [[nodiscard]] bool drawn() const { return drawn_; }

  void awake() override;
  void update() override;

 private:
  void apply();
  void draw(bool drawn);
  [[nodiscard]] bool on_a_control(const engine::Vec2& screen_position) const;

  bool drawn_ = true;
};

/// Puts a TouchControls on `ui` (the built screens' root) for the layout's touch controls.
TouchControls& add_touch_controls(engine::World& world, engine::GameObject& ui, const ScreenLayout& layout);

}  // namespace content
