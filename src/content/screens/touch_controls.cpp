/*
 * Gathers from a screen layout the names of the elements bound to a hold action or to the joystick
 * field, resolves them to built objects, and switches the graphics of those objects on or off
 * together. The setting decides through apply(), which runs on awake, on a settings change and
 * when update() sees a press land on a control. The reveal is kept in the world's shared state,
 * not in the component.
 */
#include "content/screens/touch_controls.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "content/screens/screens.h"
#include "engine/core/compat.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_widgets.h"
#include "flight/player_settings.h"

namespace content {
namespace {

using engine::GameObject;

// What the touch controls do: the hold buttons' actions and the joystick's field.
constexpr std::array<std::string_view, 4> kHoldActions{"SpeedUpClick", "SpeedDownClick", "LeftTurnClick",
                                                       "RightTurnClick"};
constexpr std::string_view kJoystickField = "STC";
// The tutorial's entries: its message box first, then the highlights that lie on the controls.
constexpr std::string_view kTutorialField = "TutorialObjects";

// Once a finger has found the controls they stay drawn for the run, across scene loads.
struct Revealed {
  bool value = false;
};

bool is_touch_control(const Element& e) {
  if (e.field != nullptr && e.field->name == kJoystickField) return true;
  return e.action != nullptr && compat::ranges::find(kHoldActions, e.action->name) != kHoldActions.end();
}

// A highlight on an unseen control would point at nothing, so the highlights go with the controls.
void collect(const Element& e, std::vector<std::string_view>& names, bool& tutorial_box_seen) {
  // The flag is shared by the whole walk over all screens, so just the first tutorial entry met is
  // left out. With five entries, the first sets the flag and the other four add their names.
  if (is_touch_control(e)) names.push_back(e.name);
  if (e.field != nullptr && e.field->name == kTutorialField) {
    if (tutorial_box_seen) names.push_back(e.name);
    tutorial_box_seen = true;
  }
  for (const Element& child : e.children) collect(child, names, tutorial_box_seen);
}

// Depth first: a child is compared before its own subtree, and the first match wins. The parent
// itself is not compared, and no match gives null.
GameObject* descendant(const engine::Transform& parent, std::string_view name) {
  for (engine::Transform* child : parent.children()) {
    if (child->game_object().name() == name) return &child->game_object();
    if (GameObject* deeper = descendant(*child, name)) return deeper;
  }
  return nullptr;
}

// The whole subtree takes one value, so a graphic below a control that was undrawn for its own
// reasons is drawn again by the next true.
void set_drawn(const GameObject& o, bool drawn) {
  for (engine::Graphic* g : o.get_components<engine::Graphic>()) g->drawn = drawn;
  for (engine::Transform* child : o.transform().children()) set_drawn(child->game_object(), drawn);
}

}  // namespace

void TouchControls::awake() {
  PlayerSettings::of(world()).changed.add(*this, [this](const PlayerSettings&) { apply(); });
  apply();
}

void TouchControls::update() {
  // Nothing is left to reveal once the controls are drawn, and a fixed setting ignores touches, so
  // the raycasts are spared.
  if (drawn_ || PlayerSettings::of(world()).onscreen_controls() != OnScreenControls::automatic) return;
  for (const engine::PointerEvent& e : world().input().pointer_events()) {
    // Named presses come from scripts, not from a finger.
    if (!e.target.empty() || e.action == engine::PointerAction::up || !on_a_control(e.position)) continue;
    // Set before apply(), which reads this flag in automatic mode and would otherwise hide the
    // controls again.
    world().shared_state<Revealed>().value = true;
    apply();
    return;
  }
}

void TouchControls::apply() {
  switch (PlayerSettings::of(world()).onscreen_controls()) {
    case OnScreenControls::always: return draw(true);
    case OnScreenControls::never: return draw(false);
    case OnScreenControls::automatic: return draw(world().shared_state<Revealed>().value);
  }
}

void TouchControls::draw(bool drawn) {
  drawn_ = drawn;
  for (const engine::Ref<GameObject>& control : controls) {
    if (const GameObject* o = control.get()) set_drawn(*o, drawn);
  }
}

bool TouchControls::on_a_control(const engine::Vec2& screen_position) const {
  const GameObject* hit = world().ui().raycast(screen_position);
  // The ray may hit a child of a control, such as its label, so the walk climbs the parents until
  // one is listed. A miss skips the loop and gives false.
  for (const engine::Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
    const GameObject* o = &t->game_object();
    if (compat::ranges::any_of(controls, [o](const engine::Ref<GameObject>& c) { return c.get() == o; })) return true;
  }
  return false;
}

TouchControls& add_touch_controls(engine::World& world, GameObject& ui, const ScreenLayout& layout) {
  std::vector<std::string_view> names;
  bool tutorial_box_seen = false;
  for (const Element& screen : layout.screens) collect(screen, names, tutorial_box_seen);
  auto& touch = world.create_object("TouchControls", &ui.transform()).add_component<TouchControls>();
  for (std::string_view name : names) {
    if (GameObject* control = descendant(ui.transform(), name)) touch.controls.emplace_back(*control);
  }
  return touch;
}

}  // namespace content
