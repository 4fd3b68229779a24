// The control tutorial of the first flight, the black cover and the rate prompt.

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/compat.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

namespace {

constexpr float kTutorialStepSeconds = 3.0F;
// One instruction per highlight, highlight i + 1 going with instruction i.
constexpr std::array<std::string_view, 4> kTutorialSteps = {
    "Use the ' vertical left control' to take off and take some altitutde.",
    "Use the 'horizontal left control' to strafe.",
    "Use the 'horizontal right control' to turn left and right.",
    "Use the 'vertical right control' to go forward and backward.",
};
// "Game Won" at which the prompt shows instead of counting on.
constexpr int kRatePromptAt = 4;

}  // namespace

void canvas_handler::TutorialPlay() {
  tutorial_running_ = true;
  start_routine(TutorialSteps());
  if (!TutorialObjects.empty()) set_shown(parent_of(TutorialObjects[0].get()), true);
}

// Game time: a paused game holds the tutorial on its step. It does not wait for the player.
engine::Routine canvas_handler::TutorialSteps() {
  auto entry = [this](std::size_t i) { return i < TutorialObjects.size() ? TutorialObjects[i].get() : nullptr; };
  engine::GameObject* box = entry(0);
  engine::GameObject* label = engine::child_of(box, 0);
  for (std::size_t step = 1; step <= kTutorialSteps.size(); ++step) {
    set_text(label != nullptr ? label->get_component<engine::Text>() : nullptr, std::string(kTutorialSteps[step - 1]));
    if (step == 1) {
      set_shown(box, true);
    } else {
      set_shown(entry(step - 1), false);
    }
    set_shown(entry(step), true);
    co_await engine::WaitSeconds{kTutorialStepSeconds};
  }
  tutorial_running_ = false;
  set_shown(entry(kTutorialSteps.size()), false);
  set_shown(box, false);
  set_shown(parent_of(box), false);
}

// Hidden, not ended: time stops under most of these screens, so the step is still there when
// the tutorial comes back.
void canvas_handler::tutorial_step_aside() {
  if (!tutorial_running_ || TutorialObjects.empty()) return;
  set_shown(parent_of(TutorialObjects[0].get()), !tutorial_covered());
}

bool canvas_handler::tutorial_covered() const {
  return compat::ranges::any_of(std::array{&Pause_Panel, &Quit_Panel, &Missions_Panel, &mission_Assign_panel,
                                        &M_complete_Panel, &M_failed_Panel, &RespawnAfterCrash, &Rate_us_popup_panel},
                             [](const ObjectRef* screen) { return is_shown(*screen); });
}

void canvas_handler::Black_screen_off() { set_shown(blackScreen, false); }

void canvas_handler::Rate_us_popup() {
  engine::Store& store = world().store();
  const int won = store.get_int(store_keys::kGameWon, 0);
  if (won == kRatePromptAt) {
    set_shown(Rate_us_popup_panel, true);
  } else if (won < kRatePromptAt) {
    store.set_int(store_keys::kGameWon, won + 1);
  }
}

void canvas_handler::close_Rate_us_popup() {
  world().store().set_int(store_keys::kGameWon, 0);
  set_shown(Rate_us_popup_panel, false);
}

void canvas_handler::RateUs() {
  click_sound();
  set_shown(Rate_us_popup_panel, false);
  world().store().set_int(store_keys::kStopPopup, 1);
  open_store_page("/store/apps/details", "com.Tolvane.Fenlock");
}
