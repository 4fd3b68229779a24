// The mission flow: the offer, the start, the set-up by mission index, the counters and the two
// endings. Only the first ending of a mission counts: both return at once once it has ended.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ads/admob_manager.h"
#include "engine/io/store.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_kinds.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"
#include "platform/text_animation.h"

namespace {

// Wait between the offer opening and its buttons appearing.
constexpr float kGoButtonDelay = 6.0F;
// Pause between pressing go and the mission being set up.
constexpr float kGoDelay = 1.0F;
// Cash paid for each completed mission; the message on the completion panel uses the same value.
constexpr int kMissionReward = 600;
// The last mission's completion sends the next flight back to the first marker.
constexpr int kLastMissionIndex = 13;

// "00": whole units, at least two digits.
std::string format_distance(float distance) {
  char text[32];
  // Rounds to the nearest unit and pads with a zero: 7.4 gives "07" and 123.5 gives "124".
  std::snprintf(text, sizeof text, "%02lld", std::llround(static_cast<double>(distance)));
  return text;
}

// Accepts null so that it can wrap child_of() directly when a child may be missing.
engine::Text* text_of(const engine::GameObject* object) {
  return object != nullptr ? object->get_component<engine::Text>() : nullptr;
}

}  // namespace

int canvas_handler::mission_count() const {
  // A mission needs both a start marker and an environment, so the shorter list sets the count: 14
  // markers and 12 environments give 12.
  return static_cast<int>(std::min(M_Assign_obj.size(), mission_environment.size()));
}

// Opens the offer with its three children hidden. Go_btn_on() later shows children 0 and 1, and
// Go() swaps child 0 for child 2.
void canvas_handler::Mission_Assign_panel(int i) {
  engine::GameObject* panel = mission_Assign_panel.get();
  for (int c = 0; c < 3; ++c) set_shown(child_of(panel, c), false);
  set_shown(panel, true);
  Mission_description(i);
  // From here on, the set-up, the reward and the clean-up all work from this index, which counts
  // from 0; the number on screen is one higher.
  mission_no = i;
  set_shown(GamePlay, false);
  HideMiniMap();
  set_text(mission_no_text, std::to_string(mission_no + 1));
  if (ControlInput* controls = Controls.get()) controls->ResetInput();
  invoke("Go_btn_on", kGoButtonDelay, [this] { Go_btn_on(); });
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->ShowBannerAd();
}

void canvas_handler::Mission_description(int i) {
  const engine::Text* label = Mission_des_text.get();
  auto* animation = label != nullptr ? label->game_object().get_component<platform::TextAnimation>() : nullptr;
  // An index without a description leaves the old text in place, while the mission number below is
  // still updated.
  if (animation != nullptr && i >= 0 && i < static_cast<int>(Mission_description_string.size())) {
    animation->set_text(Mission_description_string[static_cast<std::size_t>(i)]);
    animation->play_from_first_action(0.0F);
  }
  set_text(mission_no_text, std::to_string(i + 1));
}

void canvas_handler::Go_btn_on() {
  engine::GameObject* panel = mission_Assign_panel.get();
  set_shown(child_of(panel, 0), true);
  set_shown(child_of(panel, 1), true);
  set_shown(child_of(panel, 2), false);
  // Stored when the buttons appear, before the player has accepted, so the next flight starts at
  // this marker even if the offer is then turned down.
  world().store().set_int(store_keys::kLastMissionplayed, mission_no);
}

void canvas_handler::Go() {
  click_sound();
  engine::GameObject* panel = mission_Assign_panel.get();
  set_shown(child_of(panel, 0), false);
  set_shown(child_of(panel, 2), true);
  set_shown(M_Assign_Parent, false);
  set_shown(MissionsBtn, false);
  // The mission is not running yet; GO_later() creates its environment and sets mission_continue.
  invoke("GO_later", kGoDelay, [this] { GO_later(); });
}

void canvas_handler::GO_later() {
  show_start_markers(false);
  // Comes before mission_continue is set, so the mission's objects and counters are in place by
  // the time an ending can count.
  Mission_Environment_Active();
  set_shown(GamePlay, true);
  ShowMiniMap();
  HelicopterController* heli = helicopterController.get();
  if (heli != nullptr) heli->EnableControls = true;
  if (is_shown(mission_Assign_panel)) set_shown(mission_Assign_panel, false);
  // Both endings return at once while this is false, so this line is what lets the mission be won
  // or lost.
  mission_continue = true;
  if (heli != nullptr) heli->onceForMassign = false;
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->HideBannerAd();
}

void canvas_handler::Abort() {
  click_sound();
  set_shown(mission_Assign_panel, false);
  set_shown(GamePlay, true);
  if (HelicopterController* heli = helicopterController.get()) {
    heli->EnableControls = true;
    heli->onceForMassign = false;
  }
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->HideBannerAd();
  // Turning the offer down within its first six seconds must stop this timer, or it would still
  // store the mission as the last one played.
  cancel_invoke("Go_btn_on");
}

void canvas_handler::Mission_Environment_Active() {
  if (mission_no < 0 || mission_no >= static_cast<int>(mission_environment.size())) {
    world().log().warn("No environment for mission " + std::to_string(mission_no + 1));
    return;
  }
  // Assigned before the switch because the follow and shooting cases look up their mover as child
  // 0 of the new environment.
  CurrentMission = &world().instantiate(mission_environment[static_cast<std::size_t>(mission_no)]);
  switch (mission_kind(mission_no)) {
    case MissionKind::checkpoints: ActiveInMissionCounter("CheckPoint:"); break;
    case MissionKind::follow:
      ActiveInMissionCounter("Distance:");
      AIHeliCopter = child_of(CurrentMission.get(), 0);
      StartCalculateDistance = true;
      break;
    case MissionKind::shooting:
      set_shown(FireBtn, true);
      if (const engine::GameObject* bar = HealthCounter.get()) {
        const engine::GameObject* fill = child_of(bar, 1);
        // Refilled before the bar is shown, so that damage from an earlier fight is not carried
        // over.
        if (auto* image = fill != nullptr ? fill->get_component<engine::Image>() : nullptr) image->set_fill_amount(1.0F);
      }
      set_shown(HealthCounter, true);
      AIHeliCopter = child_of(CurrentMission.get(), 0);
      break;
    case MissionKind::cargo: attach_rope(); break;
    case MissionKind::race: break;
    case MissionKind::fire_fighting:
      if (const HelicopterController* heli = helicopterController.get()) set_shown(heli->Water, true);
      FireCounter = kFiresPerMission;
      set_shown(WaterBtn, true);
      break;
  }
}

// Checkpoint and follow missions share this counter: child 0 holds the title and child 1 the
// value, which starts at "0" for both.
void canvas_handler::ActiveInMissionCounter(const std::string& title) {
  engine::GameObject* counter = Counter.get();
  set_shown(counter, true);
  set_text(text_of(child_of(counter, 0)), title);
  CheckPointCounter = 0;
  set_text(text_of(child_of(counter, 1)), "0");
}

void canvas_handler::InMissionCheckPointCounter() {
  ++CheckPointCounter;
  set_text(text_of(child_of(Counter.get(), 1)), std::to_string(CheckPointCounter));
  Beep_sound();
}

void canvas_handler::InMissionDistanceCounter() {
  const engine::GameObject* player = Player.get();
  const engine::GameObject* leader = AIHeliCopter.get();
  // Without a helicopter or a leader no distance is measured, so the mission cannot be failed
  // here.
  if (player == nullptr || leader == nullptr) return;
  DistanceCounter = glm::distance(player->transform().position(), leader->transform().position());
  set_text(text_of(child_of(Counter.get(), 1)), format_distance(DistanceCounter));
  // A distance of exactly MaxDistance is still allowed; only going beyond it fails the mission.
  if (DistanceCounter > MaxDistance) {
    Mission_Failed_Fn();
    StartCalculateDistance = false;
  }
}

void canvas_handler::DeActiveInMissionCounter() {
  engine::GameObject* counter = Counter.get();
  set_text(text_of(child_of(counter, 0)), "");
  CheckPointCounter = 0;
  set_text(text_of(child_of(counter, 1)), "0");
  set_shown(counter, false);
  // Stops the distance check along with the counter, whichever kind of mission has ended.
  StartCalculateDistance = false;
}

void canvas_handler::Mission_Completed_Fn() {
  if (!mission_continue) return;
  set_shown(M_complete_Panel, true);
  // Clears mission_continue, so a second call returns at the top and the reward is paid once.
  end_mission();

  engine::Store& store = world().store();
  const int last = store.get_int(store_keys::kLastMissionplayed, 0);
  store.set_int(store_keys::kLastMissionplayed, last > kLastMissionIndex ? 0 : mission_no + 1);
  store.add_int(store_keys::kCash, store_keys::kCashDefault, kMissionReward);
  store.set_int(store_keys::mission_completed(mission_no), 1);
  set_text(cash_on_MC, "You won " + std::to_string(kMissionReward));
  // Read back after the reward is added, so the label shows the new total.
  set_text(TotalCash, cash_label(store.get_int(store_keys::kCash, store_keys::kCashDefault)));
  // RateUs() sets this value to 1, after which wins no longer count towards the prompt.
  if (store.get_int(store_keys::kStopPopup, 0) == 0) Rate_us_popup();
  advert_after_ending();
}

// No cash and no change of "LastMissionplayed": the next flight starts at the failed mission.
void canvas_handler::Mission_Failed_Fn() {
  if (!mission_continue) return;
  set_shown(M_failed_Panel, true);
  // The shared clean-up also clears mission_continue, so a completion arriving after a failure
  // pays nothing.
  end_mission();
  advert_after_ending();
}

void canvas_handler::end_mission() {
  set_shown(GamePlay, false);
  DeActiveInMissionCounter();
  show_start_markers(true);
  mission_continue = false;
  if (ControlInput* controls = Controls.get()) controls->ResetInput();
  HideMiniMap();
  // Works from mission_no, which must still be the index of the mission that has just ended.
  reset_mission_kind();
}

void canvas_handler::reset_mission_kind() {
  switch (mission_kind(mission_no)) {
    case MissionKind::shooting:
    // Cargo shares this reset with shooting because ResetHealth() also resets the rope.
    case MissionKind::cargo: ResetHealth(); break;
    case MissionKind::fire_fighting: ResetWater(); break;
    case MissionKind::checkpoints:
    case MissionKind::follow:
    case MissionKind::race: break;
  }
}

void canvas_handler::advert_after_ending() {
  const AdmobManager* ads = AdmobManager::instance(world());
  // The routine starts only when an interstitial is already loaded; otherwise the ending goes on
  // without one.
  if (ads != nullptr && ads->IsInterstitialReady()) start_routine(wait_advert());
}

void canvas_handler::Restart_Mission() {
  // When this returns true, nothing below runs: no click and no restart.
  if (ask_before_leaving(LeaveChoice::restart)) return;
  click_sound();
  Continue();
}
