// The control tutorial of the first flight with its key hints, the black cover and the rate
// prompt.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/compat.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

namespace {

constexpr float kTutorialStepSeconds = 3.0F;
// A stick pushed this far counts as the pad being in use.
constexpr float kStickInUse = 0.5F;

// One instruction per highlight, highlight i + 1 going with instruction i, and the bound actions
// that do what it asks: a pair of keys, a pair of pad buttons, and the stick that does it on a pad
// whose buttons for it are NONE.
struct TutorialStep {
  std::string_view text;
  std::array<BoundAction, 2> keys;
  std::array<BoundAction, 2> buttons;
  std::string_view stick;
};
constexpr std::array<TutorialStep, 4> kTutorialSteps{{
    {"Use the ' vertical left control' to take off and take some altitutde.",
     {BoundAction::climb, BoundAction::descend}, {BoundAction::speed_up, BoundAction::speed_down},
     "left stick fully up / down"},
    {"Use the 'horizontal left control' to strafe.", {BoundAction::strafe_left, BoundAction::strafe_right},
     {BoundAction::strafe_left, BoundAction::strafe_right}, "left stick fully left / right"},
    {"Use the 'horizontal right control' to turn left and right.", {BoundAction::turn_left, BoundAction::turn_right},
     {BoundAction::turn_left, BoundAction::turn_right}, "right stick left / right"},
    {"Use the 'vertical right control' to go forward and backward.", {BoundAction::forward, BoundAction::back},
     {BoundAction::forward, BoundAction::back}, "left stick up / down"},
}};

std::string key_hint(const PlayerSettings& settings, const TutorialStep& step) {
  return "Keys: " + std::string(engine::key_name(settings.key(step.keys[0]))) + " / " +
         std::string(engine::key_name(settings.key(step.keys[1])));
}

std::string pad_hint(const PlayerSettings& settings, const TutorialStep& step) {
  const engine::GamepadButton first = settings.button(step.buttons[0]);
  const engine::GamepadButton second = settings.button(step.buttons[1]);
  if (first == kNoButton || second == kNoButton) return "Pad: " + std::string(step.stick);
  return "Pad: " + std::string(bound_button_name(first)) + " / " + std::string(bound_button_name(second));
}

// The highlights are drawn with the on-screen controls they lie on.
bool drawn(const engine::GameObject* highlight) {
  if (highlight == nullptr) return false;
  const auto graphics = highlight->get_components<engine::Graphic>();
  return compat::ranges::all_of(graphics, [](const engine::Graphic* g) { return g->drawn; });
}

bool any_key_pressed(const engine::Input& in) {
  for (std::size_t i = 0; i < engine::kKeyCount; ++i) {
    if (in.key_pressed(static_cast<engine::Key>(i))) return true;
  }
  return false;
}

bool pad_used(const engine::Input& in) {
  for (std::size_t i = 0; i < engine::kGamepadButtonCount; ++i) {
    if (in.pad_pressed(static_cast<engine::GamepadButton>(i))) return true;
  }
  const auto pushed = [](const engine::Vec2& s) { return std::max(std::abs(s.x), std::abs(s.y)) >= kStickInUse; };
  return pushed(in.stick()) || pushed(in.right_stick());
}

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
    tutorial_step_ = step;
    set_text(label != nullptr ? label->get_component<engine::Text>() : nullptr,
             std::string(kTutorialSteps[step - 1].text));
    show_tutorial_hint();
    if (step == 1) {
      set_shown(box, true);
    } else {
      set_shown(entry(step - 1), false);
    }
    set_shown(entry(step), true);
    co_await engine::WaitSeconds{kTutorialStepSeconds};
  }
  tutorial_running_ = false;
  tutorial_step_ = 0;
  set_shown(entry(kTutorialSteps.size()), false);
  set_shown(box, false);
  set_shown(parent_of(box), false);
}

void canvas_handler::note_input_device() {
  const engine::Input& in = world().input();
  if (any_key_pressed(in)) {
    pad_in_use_ = false;
  } else if (pad_used(in)) {
    pad_in_use_ = true;
  }
}

// Every frame of a step, so a rebinding, a pad taken up or the controls coming into view change
// the hint at once. None while the step's control shows: its highlight points at it.
void canvas_handler::show_tutorial_hint() {
  if (tutorial_step_ == 0 || tutorial_step_ >= TutorialObjects.size()) return;
  engine::GameObject* hint = engine::child_of(TutorialObjects[0].get(), 1);
  auto* text = hint != nullptr ? hint->get_component<engine::Text>() : nullptr;
  if (text == nullptr) return;
  const TutorialStep& step = kTutorialSteps[tutorial_step_ - 1];
  const PlayerSettings& settings = PlayerSettings::of(world());
  if (drawn(TutorialObjects[tutorial_step_].get())) {
    text->text.clear();
  } else {
    text->text = pad_in_use_ ? pad_hint(settings, step) : key_hint(settings, step);
  }
}

// Hidden, not ended: time stops under most of these screens, so the step is still there when
// the tutorial comes back.
void canvas_handler::tutorial_step_aside() {
  if (!tutorial_running_ || TutorialObjects.empty()) return;
  set_shown(parent_of(TutorialObjects[0].get()), !tutorial_covered());
}

bool canvas_handler::tutorial_covered() const {
  return compat::ranges::any_of(std::array{&Pause_Panel, &Quit_Panel, &Missions_Panel, &mission_Assign_panel,
                                        &M_complete_Panel, &M_failed_Panel, &RespawnAfterCrash, &Rate_us_popup_panel,
                                        &LeaveMission_Panel},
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
