#pragma once
// The menu scene's controller: the splash, the slowly orbiting vehicle display, a small shop that
// unlocks vehicles for a score of its own, the rate-to-unlock offer, the quit dialog, and Play,
// which releases the city scene that it has been loading in the background since it started.
//
// The component sits on the menu camera's object: the orbit turns that object around
// `vehicleRoot`. Its economy ("GameScore", "PlayerNo", "buyCar2" ... "buyCar8", "FuelTank") is its
// own; the city scene reads none of these keys.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_widgets.h"

namespace engine {
class SceneLoad;
class World;
}  // namespace engine

class MainMenu_handler final : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;

  /// The shop's vehicles: index 0 is free, 1 ... 7 are bought.
  static constexpr int kShopSize = 8;
  /// Score each vehicle costs (the last step is 1000).
  static constexpr std::array<int, kShopSize> kPrices{0, 1000, 1500, 2000, 2500, 3000, 3500, 4500};
  /// The score every creation of the menu starts from.
  static constexpr int kStartScore = 100000;
  /// "FuelTank" once the player has followed a rate link.
  static constexpr int kRated = 10;
  static constexpr std::string_view kCityScene = "TheCity 2";

  // ---- Fields, in the scene's order ----
  /// Splash shown for the first 8.6 seconds.
  ObjectRef startpanel;
  ObjectRef MainMenu_Panel;
  /// Shown once Play is pressed, until the city replaces the menu.
  ObjectRef Laoding_panel;
  ObjectRef Quit_panel;
  ObjectRef buy_button;
  ObjectRef car_select_button;
  /// Warning that the score is too low.
  ObjectRef not_enough_cash;
  ObjectRef Selected_text;
  /// Offer to unlock vehicle 1 by rating.
  ObjectRef rate_to_unlock;
  ObjectRef VideoAdAPanel;
  ObjectRef loading_advert_panel;
  /// Score label: the score followed by " $".
  TextRef Cash_text;
  /// Price or ownership label of the vehicle on display.
  TextRef Price_text;
  engine::AudioClipRef button_sound;
  /// Centre the camera orbits (its object).
  ObjectRef vehicleRoot;
  /// The vehicles on display; exactly one is active.
  std::vector<ObjectRef> cars;
  /// Taken from this object when the component starts.
  engine::Ref<engine::AudioSource> source;
  /// The background load of the city.
  std::shared_ptr<engine::SceneLoad> async;
  float cameraRotateSpeed = 5.0F;
  /// Orbit step of the current frame, in degrees.
  float x = 0.0F;
  /// Index in `cars` of the vehicle on display.
  int Player_no = 0;
  /// The sibling product's store page that the rate buttons open (a setting of the scene).
  std::string RateUrl;

  /// The live menu controller of this world, or null.
  [[nodiscard]] static MainMenu_handler* instance(const engine::World& world);

  // ---- Life cycle ----
  void awake() override;
  void start() override;
  void update() override;

  // ---- Buttons ----
  void OnClick_Play();
  /// Opens or closes the quit dialog (the button and Escape).
  void Quit();
  void Quit_Yes();
  void Rate_us();
  void Rate_game_to_unlock_bike();
  void Next();
  void Previous();
  void Purchase_vehical();
  void Select_vehicle();
  void VideoAdStatus(bool status);
  /// The advert pause before Play; shows no advertisement.
  void show_admob();

  /// Starts loading the city in the background, held back until Play releases it.
  void Load_next_Scene();

 private:
  void Vehical_lock();
  void Gameplay_active();
  void city_not_entered();
  engine::Routine wait_advert();
  /// One vehicle's row of the shop: owned (select) or for sale (buy and its price).
  void show_owned(int index);
  void orbit();
  void click();
  void show_score();
  [[nodiscard]] bool owned(int index) const;
  [[nodiscard]] engine::GameObject* car(int index) const;
  [[nodiscard]] int last_index() const;
};
