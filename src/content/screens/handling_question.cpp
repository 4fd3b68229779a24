/*
 * Asks the player for a handling style before the first flight and holds the game still until an
 * answer comes. Opening shows the panel, sets the time scale to 0 and raises a flag; the late
 * update that follows moves the focus to the suggested button. Choosing stores the style, hides
 * the panel and sets the time scale back to 1.
 */
#include "content/screens/handling_question.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace content {

HandlingQuestionBox* HandlingQuestionBox::instance(const engine::World& world) {
  return world.published<HandlingQuestionBox>();
}

void HandlingQuestionBox::awake() {
  world().publish(*this);
  // Published under the interface too, so code that knows just HandlingQuestion reaches the same
  // box.
  world().publish<HandlingQuestion>(*this);
}

void HandlingQuestionBox::ask_at_first_flight() {
  if (!world().app().interactive() || PlayerSettings::of(world()).stored(Setting::handling)) return;
  engine::GameObject* p = panel.get();
  if (p == nullptr || is_open()) return;
  p->set_active(true);
  world().time().set_time_scale(0.0F);
  focus_pending_ = true;
}

bool HandlingQuestionBox::is_open() const {
  const engine::GameObject* p = panel.get();
  return p != nullptr && p->active_in_hierarchy();
}

void HandlingQuestionBox::choose(HandlingStyle style) {
  // A press that arrives once the box is closed changes neither the stored style nor the time
  // scale.
  if (!is_open()) return;
  PlayerSettings::of(world()).set(Setting::handling, static_cast<int>(style));
  panel->set_active(false);
  focus_pending_ = false;
  world().time().set_time_scale(1.0F);
  world().log().info(style == HandlingStyle::assisted ? "Handling: ASSISTED chosen" : "Handling: CLASSIC chosen");
}

void HandlingQuestionBox::late_update() {
  if (!focus_pending_) return;
  focus_pending_ = false;
  if (engine::Button* button = suggested.get()) world().ui().focus(*button);
}

void bind_handling_question(engine::Component& controller, engine::GameObject& element) {
  auto& box = controller.game_object().add_component<HandlingQuestionBox>();
  box.panel = &element;
  if (const engine::Transform* button = element.transform().find("HandlingBox/HandlingAssistedButton")) {
    box.suggested = button->game_object().get_component<engine::Button>();
  }
}

}  // namespace content
