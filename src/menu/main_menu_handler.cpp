#include "menu/main_menu_handler.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "flight/bound_input.h"
#include "flight/overlay_screen.h"
#include "platform/scene_refs.h"

namespace {

constexpr std::string_view kGameScore = "GameScore";
constexpr int kGameScoreDefault = 100;
constexpr std::string_view kPlayerNo = "PlayerNo";
constexpr std::string_view kFuelTank = "FuelTank";

constexpr float kSplashSeconds = 8.6F;
constexpr float kWarningSeconds = 1.5F;
constexpr float kSelectedSeconds = 1.0F;
constexpr float kClickVolume = 0.75F;
// The advert pause: two waits, then Play.
constexpr float kAdvertLead = 2.0F;
constexpr float kAdvertRest = 1.0F;

// The orbit: a drag turns up to this many pixels' worth per frame, the idle turn is a fiftieth
// of the speed, and the view zooms in while dragging.
constexpr float kDragLimit = 2.0F;
constexpr float kIdleShare = 0.02F;
constexpr float kOrbitEase = 3.0F;
constexpr float kZoomedIn = 50.0F;
constexpr float kZoomedOut = 60.0F;

// The number in the key runs one ahead of the index: vehicle 1 is stored under "buyCar2".
std::string ownership_key(int index) { return "buyCar" + std::to_string(index + 1); }

}  // namespace

MainMenu_handler* MainMenu_handler::instance(const engine::World& world) {
  return world.published<MainMenu_handler>();
}

void MainMenu_handler::awake() {
  // The quit dialog sets the scale to 0, so a newly created menu puts it back to running time.
  world().time().set_time_scale(1.0F);
  world().publish(*this);
  Player_no = world().store().get_int(kPlayerNo, 0);
  // `car` also returns null for an empty handle, so a missing vehicle falls back as an
  // out-of-range index does. Index 0 is exempt because it is the fallback itself.
  if (car(Player_no) == nullptr && Player_no != 0) {
    // A store from another build, or edited by hand: show the free vehicle instead.
    world().log().warn("Menu: no vehicle " + std::to_string(Player_no) + "; showing vehicle 0");
    Player_no = 0;
  }
  if (engine::GameObject* shown = car(Player_no)) shown->set_active(true);
  world().app().set_keep_screen_awake(true);
  // Overwrites what earlier purchases left of the score, while the ownership keys stay as they
  // were.
  world().store().set_int(kGameScore, kStartScore);
}

void MainMenu_handler::start() {
  world().audio().set_volume(1.0F);
  set_shown(MainMenu_Panel, false);
  set_shown(Laoding_panel, false);
  set_shown(Quit_panel, false);
  set_shown(startpanel, true);
  show_score();
  source = game_object().get_component<engine::AudioSource>();
  set_shown(not_enough_cash, false);
  set_shown(Selected_text, false);
  Vehical_lock();
  invoke("Start_panel_off", kSplashSeconds, [this] {
    set_shown(startpanel, false);
    set_shown(MainMenu_Panel, true);
  });
  // The offer waits until the player browses to the vehicle, even when it is the saved one.
  set_shown(rate_to_unlock, false);
  Load_next_Scene();
}

void MainMenu_handler::update() {
  // Every screen of the menu is for keys and pads too (nothing here flies); said each frame, as
  // the settings screen turns it off while a cell waits for its key.
  world().ui().set_navigation(true);
  if (async && async->failed()) city_not_entered();
  // An overlay over the menu (the settings screen) takes Escape first.
  if (back_pressed(world()) && !overlay_open(world())) {
    if (is_shown(VideoAdAPanel)) {
      VideoAdStatus(false);
    } else if (!is_shown(Laoding_panel) && !is_shown(startpanel)) {
      Quit();
    }
  }
  orbit();
}

// Not scaled by time: while the quit dialog stops time the display keeps its last step.
void MainMenu_handler::orbit() {
  const float dt = world().time().delta_time();
  engine::Camera* camera = world().render().main_camera();
  const auto& touches = world().input().touches();
  // Exactly one finger steers. One that rests without moving leaves `x` as it is, so the display
  // goes on turning at its last step; no touch, or two and more, eases back to the idle turn.
  if (touches.size() == 1) {
    if (touches.front().phase == engine::TouchPhase::moved) {
      const float drag = std::clamp(touches.front().delta_position.x, -kDragLimit, kDragLimit);
      // At the default speed of 5, a drag of 2 pixels or more aims for 10 degrees per frame and
      // the idle turn for 0.1. `x` only eases towards its target, so the orbit speeds up and slows
      // down smoothly.
      x = engine::lerp(x, drag * cameraRotateSpeed, kOrbitEase * dt);
      if (camera != nullptr) {
        const float fov = std::clamp(camera->field_of_view(), kZoomedIn, kZoomedOut);
        camera->set_field_of_view(engine::lerp(fov, kZoomedIn, dt));
      }
    }
  } else {
    x = engine::lerp(x, cameraRotateSpeed * kIdleShare, kOrbitEase * dt);
    if (camera != nullptr) camera->set_field_of_view(engine::lerp(camera->field_of_view(), kZoomedOut, dt));
  }
  if (const engine::GameObject* root = vehicleRoot.get()) {
    // `x` is already a step per frame, so it is not multiplied by the frame time.
    transform().rotate_around(root->transform().position(), engine::kUp, x);
  }
}

void MainMenu_handler::Vehical_lock() {
  set_shown(buy_button, false);
  // A display vehicle beyond the shop's eight has no price to look up: its buy button stays hidden
  // and the other widgets keep their state.
  if (Player_no < 0 || Player_no >= kShopSize) return;
  if (Player_no == 0) {
    set_shown(car_select_button, true);
    set_text(Price_text, "free");
    set_shown(rate_to_unlock, false);
    return;
  }
  show_owned(Player_no);
  // The offer appears only while vehicle 1 is neither owned nor rated for.
  if (Player_no == 1 && !owned(1) && world().store().get_int(kFuelTank, 0) != kRated) set_shown(rate_to_unlock, true);
  // Vehicles 0 and 2 both hide the offer, so browsing one step either way from vehicle 1 clears
  // it.
  if (Player_no == 2) set_shown(rate_to_unlock, false);
}

void MainMenu_handler::show_owned(int index) {
  const bool own = owned(index);
  set_shown(buy_button, !own);
  set_shown(car_select_button, own);
  set_text(Price_text, own ? std::string("Owned") : "Price: " + std::to_string(kPrices[static_cast<std::size_t>(index)]));
}

// Buys the vehicle on display if the score covers its price; an equal score is enough. From
// 100000, vehicle 7 at 4500 leaves 95500. The price label is not refreshed here, only the buttons
// and the score.
void MainMenu_handler::Purchase_vehical() {
  click();
  if (Player_no >= 1 && Player_no < kShopSize) {
    engine::Store& store = world().store();
    const int price = kPrices[static_cast<std::size_t>(Player_no)];
    const int score = store.get_int(kGameScore, kGameScoreDefault);
    if (score < price) {
      set_shown(not_enough_cash, true);
      // Dropping the pending timer gives a repeated attempt its full 1.5 seconds of warning;
      // otherwise the earlier timer would hide it too soon.
      cancel_invoke("warning_off");
      invoke("warning_off", kWarningSeconds, [this] { set_shown(not_enough_cash, false); });
    } else {
      set_shown(buy_button, false);
      set_shown(car_select_button, true);
      if (Player_no == 1) set_shown(rate_to_unlock, false);
      store.set_int(ownership_key(Player_no), 1);
      store.set_int(kGameScore, store.get_int(kGameScore, kGameScoreDefault) - price);
    }
  }
  show_score();
}

void MainMenu_handler::Select_vehicle() {
  click();
  // Browsing alone is not saved; this is the value `awake` reads back the next time the menu is
  // created.
  world().store().set_int(kPlayerNo, Player_no);
  set_shown(Selected_text, true);
  cancel_invoke("Selected_off");
  invoke("Selected_off", kSelectedSeconds, [this] { set_shown(Selected_text, false); });
}

void MainMenu_handler::Next() {
  click();
  if (cars.empty()) return;
  // The old vehicle has to be switched off before `Player_no` moves on, as the index is the only
  // record of which one is showing.
  if (engine::GameObject* shown = car(Player_no)) shown->set_active(false);
  // Wraps around: with eight vehicles, index 7 is followed by 0.
  Player_no = Player_no < last_index() ? Player_no + 1 : 0;
  car(Player_no)->set_active(true);
  Vehical_lock();
}

void MainMenu_handler::Previous() {
  click();
  if (cars.empty()) return;
  if (engine::GameObject* shown = car(Player_no)) shown->set_active(false);
  Player_no = Player_no > 0 ? Player_no - 1 : last_index();
  car(Player_no)->set_active(true);
  Vehical_lock();
}

void MainMenu_handler::Rate_us() {
  // Written on the press itself, after which `Vehical_lock` no longer shows the offer, even if
  // vehicle 1 is still not owned.
  world().store().set_int(kFuelTank, kRated);
  world().app().open_url(RateUrl);
  click();
}

// The price label keeps its text until the next refresh.
void MainMenu_handler::Rate_game_to_unlock_bike() {
  Rate_us();
  world().store().set_int(ownership_key(1), 1);
  set_shown(rate_to_unlock, false);
  set_shown(buy_button, false);
  set_shown(car_select_button, true);
}

void MainMenu_handler::Quit() {
  // The dialog's own visibility is the toggle's state: opening stops time and hides the main
  // panel, closing undoes both.
  const bool close = is_shown(Quit_panel);
  world().time().set_time_scale(close ? 1.0F : 0.0F);
  set_shown(Quit_panel, !close);
  set_shown(MainMenu_Panel, close);
  click();
}

void MainMenu_handler::Quit_Yes() {
  click();
  world().app().quit();
}

void MainMenu_handler::OnClick_Play() {
  set_shown(MainMenu_Panel, false);
  click();
  Gameplay_active();
}

void MainMenu_handler::Gameplay_active() {
  if (async) {
    // Lifts the hold set in `Load_next_Scene`, so the city can take over as soon as its load is
    // done.
    async->set_allow_scene_activation(true);
  } else {
    // The preload could not start; load the city the plain way.
    world().scenes().load(kCityScene);
  }
  set_shown(Laoding_panel, true);
}

void MainMenu_handler::Load_next_Scene() {
  async = world().scenes().load_async(kCityScene);
  // Without this hold the city would replace the menu as soon as it had loaded, whether or not
  // Play was pressed.
  if (async) async->set_allow_scene_activation(false);
}

void MainMenu_handler::city_not_entered() {
  // The city's files could not be read (the log says which and where): back to the shop as it
  // was, with a new preload, so PLAY tries again.
  set_shown(Laoding_panel, false);
  set_shown(MainMenu_Panel, true);
  Load_next_Scene();
}

void MainMenu_handler::VideoAdStatus(bool status) { set_shown(VideoAdAPanel, status); }

void MainMenu_handler::show_admob() {
  set_shown(loading_advert_panel, true);
  start_routine(wait_advert());
}

// Waits 2 and then 1 seconds, 3 in all, before following the same path as Play.
engine::Routine MainMenu_handler::wait_advert() {
  co_await engine::WaitSeconds{kAdvertLead};
  co_await engine::WaitSeconds{kAdvertRest};
  set_shown(loading_advert_panel, false);
  Gameplay_active();
}

void MainMenu_handler::click() {
  // `source` is taken in `start`; without it, or without a clip, a press is silent but still does
  // its work.
  if (engine::AudioSource* s = source.get(); s != nullptr && button_sound) s->play_one_shot(button_sound, kClickVolume);
}

void MainMenu_handler::show_score() {
  set_text(Cash_text, cash_label(world().store().get_int(kGameScore, kGameScoreDefault)));
}

// Ownership means exactly 1; a key never written reads as 0, not owned.
bool MainMenu_handler::owned(int index) const { return world().store().get_int(ownership_key(index), 0) == 1; }

engine::GameObject* MainMenu_handler::car(int index) const {
  // Lets callers pass an index straight from the store and test the result for null.
  if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
  return cars[static_cast<std::size_t>(index)].get();
}

// Gives -1 for an empty list, which is why `Next` and `Previous` return before using it.
int MainMenu_handler::last_index() const { return static_cast<int>(cars.size()) - 1; }
