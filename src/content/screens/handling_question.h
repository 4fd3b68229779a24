#pragma once
// The first flight's handling question, as a small box of the city's screens (assets/screens.json,
// the screen "HandlingQuestion"): ASSISTED, the suggested style, on the left with the focus, and
// CLASSIC on the right, each with a line saying how it flies. It shows when a flight starts, in a
// windowed game, until a style is stored; it pauses the game while it shows and takes the keys
// (arrows and Enter) and the pad (d-pad or stick and A) as the other boxes do, and the mouse. The
// answer is stored as the setting "Settings.Handling", so it is never asked again; the settings
// screen's HANDLING row changes it later.
//
// Objects by name: HandlingQuestion (the backdrop), HandlingAssistedButton, HandlingClassicButton.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_widgets.h"
#include "flight/handling_question.h"
#include "flight/player_settings.h"

namespace engine {
class World;
}

namespace content {

class HandlingQuestionBox final : public engine::Component, public HandlingQuestion {
 public:
  /// The backdrop holding the box; shown while the question is asked.
  engine::Ref<engine::GameObject> panel;
  /// The suggested answer's button, focused when the question opens.
  engine::Ref<engine::Button> suggested;

  [[nodiscard]] static HandlingQuestionBox* instance(const engine::World& world);

  void ask_at_first_flight() override;
  [[nodiscard]] bool is_open() const override;
  /// Stores `style`, closes the box and lets the game run on.
  void choose(HandlingStyle style);

  void awake() override;
  /// After the scene's controller has turned the navigation on for the box: the focus starts on
  /// the suggested answer.
  void late_update() override;

 private:
  bool focus_pending_ = false;
};

/// The screens' field "HandlingQuestion": the question's backdrop, served by a box on `controller`.
void bind_handling_question(engine::Component& controller, engine::GameObject& element);
/// The screens' actions "ChooseHandling(0)" and "ChooseHandling(1)": the button on `element`
/// answers with that style.
template <HandlingStyle Style>
void bind_choose_handling(engine::Component& controller, engine::GameObject& element) {
  engine::World& world = controller.world();
  element.get_component<engine::Button>()->on_click.add(controller, [&world] {
    if (HandlingQuestionBox* box = HandlingQuestionBox::instance(world)) box->choose(Style);
  });
}

}  // namespace content
