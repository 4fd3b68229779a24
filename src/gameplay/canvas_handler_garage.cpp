// The garage: browsing the helicopter displays, choosing one, and unlocking by cash or videos.

#include <string>

#include "ads/admob_manager.h"
#include "engine/core/log.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"
#include "gameplay/garage_display.h"
#include "platform/text_animation.h"
#include "promo/tuvik_manager.h"

namespace {

// How long a garage message stays up, counted from the latest one.
constexpr float kMessageSeconds = 3.0F;
// Cash added by CashAfterVideoAd() for one video.
constexpr int kVideoCashReward = 500;

}  // namespace

// Hides all displays before showing one, since whichever was on screen earlier may not be the
// stored choice.
void canvas_handler::GoToGarage() {
  for (const ObjectRef& d : DummyPlayers) set_shown(d, false);
  click_sound();
  // Play() switches this child of the camera back on when a flight starts.
  set_shown(engine::child_of(MainCamera.get(), 0), false);

  // TempForHanger is only the browsing position. It starts at the stored choice, and the store
  // changes only when SelectPlane() is called.
  TempForHanger = world().store().get_int(store_keys::kCurrentPlayerNo, 0);
  // A stored number without a display falls back to display 0. An empty list skips this, as there
  // is no display 0 to show.
  if (display(TempForHanger) == nullptr && !DummyPlayers.empty()) {
    world().log().warn("No garage display " + std::to_string(TempForHanger) + "; showing display 0");
    TempForHanger = 0;
  }
  show_display(TempForHanger);

  set_shown(GarageObj, true);
  set_shown(MainMenuPanel, false);
  set_shown(VehicleSelectionPanel, true);
  set_text(TotalCashIncarSelection,
           cash_label(world().store().get_int(store_keys::kCash, store_keys::kCashDefault)));
  if (Tuvik_Manager* promo = Tuvik_Manager::Instance(world())) promo->ResetMainBanners();
}

void canvas_handler::Next() {
  click_sound();
  if (DummyPlayers.empty()) return;
  // The current display must be hidden before the index moves, as the index is the only record of
  // which one is showing.
  set_shown(display(TempForHanger), false);
  const int last = static_cast<int>(DummyPlayers.size()) - 1;
  // Wraps at the end: with four displays, 2 goes to 3 and 3 goes to 0.
  TempForHanger = TempForHanger < last ? TempForHanger + 1 : 0;
  show_display(TempForHanger);
}

void canvas_handler::Previous() {
  click_sound();
  if (DummyPlayers.empty()) return;
  set_shown(display(TempForHanger), false);
  const int last = static_cast<int>(DummyPlayers.size()) - 1;
  // Wraps the other way: with four displays, 1 goes to 0 and 0 goes to 3.
  TempForHanger = TempForHanger >= 1 ? TempForHanger - 1 : last;
  show_display(TempForHanger);
}

// No lock test here: the select control only shows for unlocked helicopters.
void canvas_handler::SelectPlane() {
  click_sound();
  // spawn_player() reads this number on the next Play() to pick the helicopter template.
  world().store().set_int(store_keys::kCurrentPlayerNo, TempForHanger);
  ShowMessageInGarage("Helicopter selected. Enjoy Captain!");
}

void canvas_handler::UnlockNotEnoughCash() {
  click_sound();
  ShowMessageInGarage("Need more coins.");
}

void canvas_handler::VideoAdStatus(bool Status) { set_shown(VideoAdPanel, Status); }

void canvas_handler::CashAfterVideoAd() {
  engine::Store& store = world().store();
  // The returned total, not the reward, goes to the three labels, so the garage and the other cash
  // read-outs agree with the store.
  const int cash = store.add_int(store_keys::kCash, store_keys::kCashDefault, kVideoCashReward);
  set_text(TotalCashIncarSelection, cash_label(cash));
  set_text(TotalCash, cash_label(cash));
  set_text(TotalCashInMenu, cash_label(cash));
  set_shown(VideoAdPanel, false);
}

void canvas_handler::WatchVideoAdForFreeCar() {
  world().store().set_int(store_keys::kAdForCar, 1);
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->ShowRewardBasedVideo();
}

// The display on screen keeps its status; the new count shows the next time one is shown.
void canvas_handler::RewardForCar() {
  engine::Store& store = world().store();
  // The count starts at 0 and rises by one per reward.
  store.add_int(store_keys::kVideosWatched, 0, 1);
  if (AdmobManager* ads = AdmobManager::instance(world())) ads->RequestRewardedVideo("Vehicle");
}

void canvas_handler::ShowMessageInGarage(const std::string& Message) {
  engine::GameObject* line = GarageText.get();
  set_shown(line, true);
  if (auto* animation = line != nullptr ? line->get_component<platform::TextAnimation>() : nullptr) {
    animation->set_text(Message);
    animation->play_from_first_action(0.0F);
  }
  // A new message restarts the period.
  cancel_invoke("Offtext");
  // A message shown two seconds after another stays for its own full three seconds, because the
  // earlier timer has been cancelled.
  invoke("Offtext", kMessageSeconds, [this] { Offtext(); });
}

void canvas_handler::Offtext() { set_shown(GarageText, false); }

engine::GameObject* canvas_handler::display(int index) const {
  // Unlike start_marker(), an index out of range gives null and no substitute; GoToGarage() relies
  // on that to detect a stale choice.
  if (index < 0 || index >= static_cast<int>(DummyPlayers.size())) return nullptr;
  return DummyPlayers[static_cast<std::size_t>(index)].get();
}

// Showing a display runs its lock test; the status then follows from it. The name and the
// unlock rule stay on screen while the message line comes and goes.
void canvas_handler::show_display(int index) {
  engine::GameObject* shown = display(index);
  set_shown(shown, true);
  auto* rotor = shown != nullptr ? shown->get_component<WingsRotator>() : nullptr;
  // Without a WingsRotator there is no status to run, and the name and unlock texts stay as they
  // were.
  if (rotor == nullptr) return;
  rotor->ShowStatus();
  set_text(HeliNameText, rotor->Name);
  set_text(UnlockText, rotor->unlock_rule());
}
