// The menu controller on a hand-built scene: panels as plain objects, eight vehicles, the camera
// that carries the controller, and a stand-in for the city in the build list.

#include "menu/main_menu_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "engine/render/camera.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::World;

// Builds a menu scene in its own test world and offers short helpers for stepping it and reading
// it. Member order matters: the world and input members are initialised from the test world
// declared above them. The link opener keeps a pointer to this object, so a Menu has to stay where
// it was created.
struct Menu {
  support::TestWorld test;
  World& world = test.world;
  engine::ManualInputBackend* input = &test.input();
  MainMenu_handler* menu = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> opened;

  /// `before` runs on the fresh store before the menu is created; `vehicles` is the shop's size.
  explicit Menu(const std::function<void(engine::Store&)>& before = {}, int vehicles = MainMenu_handler::kShopSize) {
    // Records links instead of opening a browser, and returns true to report success.
    world.app().set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    world.scenes().add("Menu", [](World&) {});
    // The name must match the scene the controller loads on Play. The marker object lets a test
    // see that this builder has run.
    world.scenes().add("TheCity 2", [](World& w) { w.create_object("CityMarker"); });
    // The store is filled before the scene exists, so start-up reads the prepared values.
    if (before) before(world.store());
    build(vehicles);
  }

  void build(int vehicles) {
    // Lives until the end of the function, so the objects and all the controller's references are
    // put together within one scope.
    World::BuildScope scope(world);
    GameObject& rig = world.create_object("MenuCamera");
    rig.set_tag("MainCamera");
    rig.transform().set_position({0.0F, 4.0F, -10.0F});
    camera = &rig.add_component<engine::Camera>();
    rig.add_component<engine::AudioSource>();
    menu = &rig.add_component<MainMenu_handler>();
    menu->button_sound = engine::make_clip("click", 0.03F);
    menu->RateUrl = "https://play.google.com/store/apps/details?id=com.pallomar.marrowdale";
    MainMenu_handler& m = *menu;
    // Many panels begin in the opposite state to the one start-up should leave. The quit, loading,
    // warning and confirmation panels begin visible and the select button hidden, so a start-up
    // that did nothing would fail the first test.
    m.startpanel = panel("startpanel", true);
    m.MainMenu_Panel = panel("MainMenu_Panel", true);
    m.Laoding_panel = panel("Laoding_panel", true);
    m.Quit_panel = panel("Quit_panel", true);
    m.buy_button = panel("buy_button", true);
    m.car_select_button = panel("car_select_button", false);
    m.not_enough_cash = panel("not_enough_cash", true);
    m.Selected_text = panel("Selected_text", true);
    m.rate_to_unlock = panel("rate_to_unlock", true);
    m.VideoAdAPanel = panel("VideoAdAPanel", false);
    m.loading_advert_panel = panel("loading_advert_panel", false);
    m.Cash_text = world.create_object("Cash_text").add_component<engine::Text>();
    m.Price_text = world.create_object("Price_text").add_component<engine::Text>();
    GameObject& root = world.create_object("VehicleRoot");
    m.vehicleRoot = root;
    // All vehicles begin hidden, so whichever one is visible later was shown by the controller. A
    // count of zero leaves the list empty.
    for (int i = 0; i < vehicles; ++i) m.cars.emplace_back(panel("Car" + std::to_string(i), false));
  }

  GameObject& panel(const std::string& name, bool active) {
    GameObject& o = world.create_object(name);
    o.set_active(active);
    return o;
  }

  void frame() { world.step_frame(0.02F); }
  void seconds(float s) { world.run_seconds(s); }
  // The splash ends between about 8.5 and 8.7 seconds, so this is just long enough to reach the
  // main menu.
  void past_splash() { seconds(8.7F); }
  // Holds the key for one frame and releases it for another, so that each call counts as a new
  // press. It steps frames rather than game time and so also works while time is stopped.
  void escape() {
    input->state.set_key(engine::Key::escape, true);
    frame();
    input->state.set_key(engine::Key::escape, false);
    frame();
  }
  /// Browses forward to vehicle `index`.
  void browse_to(int index) {
    while (menu->Player_no != index) menu->Next();
  }

  [[nodiscard]] static bool shown(const MainMenu_handler::ObjectRef& o) { return o && o->active_self(); }
  // The default of -1 tells a missing score from a score of zero.
  [[nodiscard]] int score() const { return world.store().get_int("GameScore", -1); }
  [[nodiscard]] std::string cash() const { return menu->Cash_text->text; }
  [[nodiscard]] std::string price() const { return menu->Price_text->text; }
  // Used together with a check on one particular vehicle to show that no other is visible.
  [[nodiscard]] int active_cars() const {
    int n = 0;
    for (const auto& c : menu->cars) n += c->active_self() ? 1 : 0;
    return n;
  }
};

TEST(MainMenuHandlerTest, FreshStoreShowsTheFullScoreAndTheFreeVehicleAfterTheSplash) {
  Menu m([](engine::Store& s) { s.set_int("GameScore", 7); });
  m.frame();
  // The stored 7 is replaced: start-up writes the full score whatever was saved.
  EXPECT_EQ(m.score(), 100000);
  EXPECT_EQ(m.cash(), "100000 $");
  EXPECT_EQ(m.price(), "free");
  EXPECT_TRUE(Menu::shown(m.menu->car_select_button));
  EXPECT_FALSE(Menu::shown(m.menu->buy_button));
  EXPECT_FALSE(Menu::shown(m.menu->not_enough_cash));
  EXPECT_FALSE(Menu::shown(m.menu->Selected_text));
  EXPECT_FALSE(Menu::shown(m.menu->Quit_panel));
  EXPECT_FALSE(Menu::shown(m.menu->Laoding_panel));
  EXPECT_TRUE(m.menu->cars[0]->active_self());
  EXPECT_EQ(m.active_cars(), 1);
  EXPECT_TRUE(m.world.app().keep_screen_awake());

  // With the frame above, this reaches 8.52 seconds, still within the splash; the next 0.2 seconds
  // pass its end.
  m.seconds(8.5F);
  EXPECT_TRUE(Menu::shown(m.menu->startpanel));
  EXPECT_FALSE(Menu::shown(m.menu->MainMenu_Panel));
  m.seconds(0.2F);
  EXPECT_FALSE(Menu::shown(m.menu->startpanel));
  EXPECT_TRUE(Menu::shown(m.menu->MainMenu_Panel));
}

TEST(MainMenuHandlerTest, PriceIsEnoughAndOneLessShowsTheWarning) {
  // The last step is 1000, not 500.
  const int prices[] = {0, 1000, 1500, 2000, 2500, 3000, 3500, 4500};
  // Starts at 1 because vehicle 0 is free and cannot be bought. The price table needs one entry
  // for each vehicle in the shop.
  for (int index = 1; index < MainMenu_handler::kShopSize; ++index) {
    SCOPED_TRACE("vehicle " + std::to_string(index));
    const int price = prices[index];
    // Keys count from one while indices count from zero, so index 1 is stored under buyCar2 and
    // index 7 under buyCar8.
    const std::string key = "buyCar" + std::to_string(index + 1);
    Menu m;
    m.frame();
    m.browse_to(index);
    EXPECT_EQ(m.price(), "Price: " + std::to_string(price));
    EXPECT_TRUE(Menu::shown(m.menu->buy_button));

    // Set after the first frame, since start-up would overwrite it with the full score.
    m.world.store().set_int("GameScore", price - 1);
    m.menu->Purchase_vehical();
    EXPECT_TRUE(Menu::shown(m.menu->not_enough_cash));
    EXPECT_EQ(m.score(), price - 1);
    EXPECT_EQ(m.world.store().get_int(key, 0), 0);
    EXPECT_EQ(m.cash(), std::to_string(price - 1) + " $");

    m.world.store().set_int("GameScore", price);
    m.menu->Purchase_vehical();
    // A score equal to the price is enough and leaves exactly 0. The refused attempt before it
    // took nothing and stored no ownership.
    EXPECT_EQ(m.score(), 0);
    EXPECT_EQ(m.cash(), "0 $");
    EXPECT_EQ(m.world.store().get_int(key, 0), 1);
    EXPECT_FALSE(Menu::shown(m.menu->buy_button));
    EXPECT_TRUE(Menu::shown(m.menu->car_select_button));
  }
}

TEST(MainMenuHandlerTest, WarningStaysForOneAndAHalfSecondsFromTheLastPress) {
  Menu m;
  m.frame();
  m.browse_to(7);
  m.menu->Purchase_vehical();  // 100000 is plenty: bought
  m.menu->Next();
  m.menu->Next();  // vehicle 1
  m.world.store().set_int("GameScore", 10);
  m.menu->Purchase_vehical();
  m.seconds(1.0F);
  // The second press restarts the wait. Counted from the first press, the warning would have ended
  // at 1.5 seconds; it is still up at 2.0 because it now runs to 2.5, and it is gone at 2.6.
  m.menu->Purchase_vehical();
  m.seconds(1.0F);
  EXPECT_TRUE(Menu::shown(m.menu->not_enough_cash));
  m.seconds(0.6F);
  EXPECT_FALSE(Menu::shown(m.menu->not_enough_cash));
}

TEST(MainMenuHandlerTest, BrowsingWrapsAndLabelsFollowOwnership) {
  // buyCar4 belongs to index 3, which is why that vehicle reads as owned below.
  Menu m([](engine::Store& s) { s.set_int("buyCar4", 1); });
  m.frame();
  // Going back from the first vehicle leads to the last, and going forward from there returns to
  // the first.
  m.menu->Previous();
  EXPECT_EQ(m.menu->Player_no, 7);
  EXPECT_EQ(m.price(), "Price: 4500");
  m.menu->Next();
  EXPECT_EQ(m.menu->Player_no, 0);
  EXPECT_EQ(m.price(), "free");
  m.browse_to(3);
  EXPECT_EQ(m.price(), "Owned");
  EXPECT_TRUE(Menu::shown(m.menu->car_select_button));
  EXPECT_FALSE(Menu::shown(m.menu->buy_button));
  EXPECT_EQ(m.active_cars(), 1);
  EXPECT_TRUE(m.menu->cars[3]->active_self());
}

TEST(MainMenuHandlerTest, RateOfferShowsWhenBrowsingToVehicleOneUntilRated) {
  Menu m([](engine::Store& s) { s.set_int("PlayerNo", 1); });
  m.frame();
  EXPECT_EQ(m.menu->Player_no, 1);
  EXPECT_FALSE(Menu::shown(m.menu->rate_to_unlock)) << "hidden right after start, even for the saved vehicle";
  // Leaving and coming back is needed because the offer is decided while browsing, not at start.
  m.menu->Previous();
  m.menu->Next();
  ASSERT_TRUE(Menu::shown(m.menu->rate_to_unlock)) << "browsed back to vehicle 1";
  m.menu->Next();
  EXPECT_FALSE(Menu::shown(m.menu->rate_to_unlock)) << "vehicle 2 hides it";
  m.menu->Previous();
  EXPECT_TRUE(Menu::shown(m.menu->rate_to_unlock));

  m.menu->Rate_game_to_unlock_bike();
  EXPECT_EQ(m.world.store().get_int("buyCar2", 0), 1);
  // This value marks the rating as done. The next test stores it without ownership and finds that
  // it alone keeps the offer away.
  EXPECT_EQ(m.world.store().get_int("FuelTank", 0), 10);
  EXPECT_FALSE(Menu::shown(m.menu->rate_to_unlock));
  EXPECT_TRUE(Menu::shown(m.menu->car_select_button));
  EXPECT_EQ(m.price(), "Price: 1000") << "the label waits for the next refresh";
  ASSERT_EQ(m.opened.size(), 1U);
  EXPECT_NE(m.opened[0].find("marrowdale"), std::string::npos);
  // Browsing away and back refreshes the label, which then reads the stored ownership.
  m.menu->Next();
  m.menu->Previous();
  EXPECT_EQ(m.price(), "Owned");
  EXPECT_FALSE(Menu::shown(m.menu->rate_to_unlock));
}

TEST(MainMenuHandlerTest, RatedButUnownedVehicleOneNeverShowsTheOffer) {
  // Only the rating mark is stored, so the vehicle still has its price but the offer stays hidden.
  Menu m([](engine::Store& s) { s.set_int("FuelTank", 10); });
  m.frame();
  m.menu->Next();
  EXPECT_EQ(m.price(), "Price: 1000");
  EXPECT_FALSE(Menu::shown(m.menu->rate_to_unlock));
}

TEST(MainMenuHandlerTest, SelectingStoresTheVehicleAndConfirmsForOneSecond) {
  Menu m;
  m.frame();
  m.browse_to(2);
  m.menu->Select_vehicle();
  EXPECT_EQ(m.world.store().get_int("PlayerNo", -1), 2);
  EXPECT_TRUE(Menu::shown(m.menu->Selected_text));
  // The confirmation is checked at 0.9 and 1.1 seconds, on either side of its one-second limit.
  m.seconds(0.9F);
  EXPECT_TRUE(Menu::shown(m.menu->Selected_text));
  m.seconds(0.2F);
  EXPECT_FALSE(Menu::shown(m.menu->Selected_text));
}

// One key walks through the screens in turn: ignored on the splash, then closing the video panel,
// then opening the quit dialog, then closing it. Opening the dialog stops time and closing it
// starts time again.
TEST(MainMenuHandlerTest, EscapeFollowsTheScreenOnTop) {
  Menu m;
  m.frame();
  m.escape();
  EXPECT_FALSE(Menu::shown(m.menu->Quit_panel)) << "the splash ignores Escape";
  m.past_splash();
  m.menu->VideoAdStatus(true);
  m.escape();
  EXPECT_FALSE(Menu::shown(m.menu->VideoAdAPanel));
  EXPECT_FALSE(Menu::shown(m.menu->Quit_panel)) << "closing the video panel is all it does";
  m.escape();
  EXPECT_TRUE(Menu::shown(m.menu->Quit_panel));
  EXPECT_FALSE(Menu::shown(m.menu->MainMenu_Panel));
  EXPECT_EQ(m.world.time().time_scale(), 0.0F);
  m.escape();
  EXPECT_FALSE(Menu::shown(m.menu->Quit_panel));
  EXPECT_TRUE(Menu::shown(m.menu->MainMenu_Panel));
  EXPECT_EQ(m.world.time().time_scale(), 1.0F);
  m.menu->Quit_Yes();
  EXPECT_TRUE(m.world.app().quit_requested());
}

TEST(MainMenuHandlerTest, PlayReleasesTheCityLoadedSinceStart) {
  Menu m;
  m.past_splash();
  EXPECT_EQ(m.world.scenes().active_index(), -1) << "held back until Play";
  ASSERT_TRUE(m.menu->async);
  // The load waits at 0.9 until it is allowed to switch scenes, so a reading of 1.0 here would
  // mean that it was not being held.
  EXPECT_FLOAT_EQ(m.menu->async->progress(), 0.9F);
  // Opens and closes the quit dialog, to show that stopping time in between does not lose the
  // waiting load.
  m.escape();
  m.escape();
  m.menu->OnClick_Play();
  EXPECT_TRUE(Menu::shown(m.menu->Laoding_panel));
  EXPECT_FALSE(Menu::shown(m.menu->MainMenu_Panel));
  m.escape();  // the loading screen ignores Escape; the scene switches at the end of this frame
  EXPECT_EQ(m.world.scenes().active_name(), "TheCity 2");
  // The marker comes from the city's builder, so the scene was really built and not just named as
  // active.
  EXPECT_NE(m.world.find("CityMarker"), nullptr);
}

TEST(MainMenuHandlerTest, AdvertPauseWaitsThreeSecondsThenPlays) {
  Menu m;
  m.past_splash();
  m.menu->show_admob();
  EXPECT_TRUE(Menu::shown(m.menu->loading_advert_panel));
  m.seconds(2.9F);
  EXPECT_TRUE(Menu::shown(m.menu->loading_advert_panel));
  // Passing three seconds switches to the city without a call to OnClick_Play.
  m.seconds(0.2F);
  EXPECT_EQ(m.world.scenes().active_name(), "TheCity 2");
}

TEST(MainMenuHandlerTest, IdleOrbitSettlesAtATenthOfADegreeAndDragZoomsIn) {
  Menu m;
  m.seconds(10.0F);
  EXPECT_NEAR(m.menu->x, 0.1F, 1e-3F);
  EXPECT_NEAR(m.camera->field_of_view(), 60.0F, 1e-3F);

  // A finger dragging 5 pixels a frame to the right: the step eases towards 2 × 5 = 10 degrees.
  for (int i = 0; i < 300; ++i) {
    // The same touch identifier in every frame makes this one continuous drag and not 300 separate
    // taps.
    m.input->state.touches = {engine::RawTouch{1, engine::Vec2{100.0F + 5.0F * static_cast<float>(i), 300.0F}}};
    m.frame();
  }
  EXPECT_NEAR(m.menu->x, 10.0F, 0.05F);
  // Dragging narrows the field of view from the idle 60 degrees to 50. The 300 frames of 0.02
  // seconds give the easing six seconds to settle within the tolerance.
  EXPECT_NEAR(m.camera->field_of_view(), 50.0F, 0.1F);

  // The quit dialog stops time: the step keeps its value and the camera keeps turning by it.
  m.input->state.touches.clear();
  m.escape();
  // Asserted first, because the checks below only mean something while time is stopped.
  ASSERT_EQ(m.world.time().time_scale(), 0.0F);
  const float step = m.menu->x;
  const engine::Vec3 before = m.menu->transform().position();
  m.frame();
  EXPECT_FLOAT_EQ(m.menu->x, step);
  // The camera moves within a single frame at time scale zero, so its turning cannot depend on
  // scaled time.
  EXPECT_GT(glm::distance(before, m.menu->transform().position()), 0.1F);
}

TEST(MainMenuHandlerTest, SavedVehicleOutOfRangeAndAnEmptyShopFallBackSafely) {
  // The shop holds vehicles 0 to 7, so a saved 12 must not be used as an index. Vehicle 0 is shown
  // instead and the log names the rejected number.
  Menu wrong([](engine::Store& s) { s.set_int("PlayerNo", 12); });
  wrong.frame();
  EXPECT_EQ(wrong.menu->Player_no, 0);
  EXPECT_TRUE(wrong.menu->cars[0]->active_self());
  EXPECT_TRUE(wrong.world.log().contains("Menu: no vehicle 12; showing vehicle 0"));

  // With no vehicles at all, browsing and selecting must not touch the list. The index stays at 0
  // and the label keeps the text of the free vehicle.
  Menu empty({}, 0);
  empty.frame();
  empty.menu->Next();
  empty.menu->Previous();
  empty.menu->Select_vehicle();
  EXPECT_EQ(empty.menu->Player_no, 0);
  EXPECT_EQ(empty.price(), "free");
}

}  // namespace
