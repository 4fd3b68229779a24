// The real menu scene from assets/, driven by clicks on its screens as a player would, and the
// checks on faulty menu content.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/scenes/menu_scene.h"
#include "engine/core/application.h"
#include "engine/core/scenes.h"
#include "engine/render/render_system.h"
#include "flight/player_settings.h"
#include "menu/main_menu_handler.h"
#include "render/graphics_quality.h"
#include "support/paths.h"
#include "support/real_city.h"
#include "support/temp_dir.h"

namespace {

using support::RealCity;

// Runs the menu scene built from the real assets and checks what a player sees, what is stored and
// which scene is active. The fixture loads the game before the test body starts, and the tests
// then move time on, click named buttons or tap pad buttons and read the result from the same
// world. Most steps need the splash to be over first, because PLAY is not shown until then. Tests
// that must prepare the store or the asset folder before loading use a RealCity of their own
// instead of the fixture. The last test feeds JSON documents straight to the menu reader.
class MenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { game.load_game(); }
  void past_splash() { game.seconds(8.7F); }
  void click_times(const std::string& name, int times) {
    for (int i = 0; i < times; ++i) game.click(name);
  }
  RealCity game;
};

// This is a plain TEST because the preset has to be in the store before load_game, and the fixture
// would already have loaded the menu by then.
TEST(MenuScenePresetTest, TheStoredGraphicsPresetHoldsFromTheMenusLoadAndAChangeActsAtOnce) {
  RealCity game;
  game.world.store().set_int(setting_info(Setting::graphics).key, static_cast<int>(GraphicsPreset::low));
  game.load_game();
  // Held by reference, so the checks after the change read the live quality and not a snapshot
  // from the load.
  const engine::RenderQuality& quality = game.world.render().quality();
  EXPECT_EQ(quality.particle_budget, graphics_level(GraphicsPreset::low).quality.particle_budget);
  EXPECT_EQ(quality.layer_distance_scale, graphics_level(GraphicsPreset::low).quality.layer_distance_scale);
  game.frame();
  // No frame runs between this call and the checks below, so the setting has to reach the renderer
  // within set itself.
  ASSERT_TRUE(PlayerSettings::of(game.world).set(Setting::graphics, static_cast<int>(GraphicsPreset::high)));
  EXPECT_EQ(quality.particle_budget, engine::RenderQuality::kNoParticleBudget);
  EXPECT_EQ(quality.layer_distance_scale, 1.0F);
}

// One frame in, the splash is up and PLAY is hidden; after 8.7 seconds the two have swapped, and
// the shop shows the free first vehicle with SELECT available.
TEST_F(MenuSceneTest, OpensWithTheSplashThenTheShopAtFullScore) {
  EXPECT_EQ(game.world.scenes().active_name(), "Menu");
  EXPECT_EQ(game.world.scenes().active_index(), 0);
  game.frame();
  EXPECT_TRUE(game.shown("startpanel"));
  EXPECT_FALSE(game.shown("PlayButton"));
  past_splash();
  EXPECT_FALSE(game.shown("startpanel"));
  EXPECT_TRUE(game.shown("PlayButton"));
  EXPECT_EQ(game.text("Cash_text"), "100000 $");
  EXPECT_EQ(game.text("Price_text"), "free");
  EXPECT_TRUE(game.shown("SelectButton"));
  EXPECT_TRUE(game.shown("Sparrow Display"));
}

// Tries both sides of the price limit: 4499 against a price of 4500 is refused and changes
// nothing, while 4500 is accepted and leaves 4500 - 4500 = 0.
TEST_F(MenuSceneTest, BuyingTheLastVehicleWithExactlyItsPriceLeavesNothing) {
  past_splash();
  // The shop opens on the first vehicle, so one step back wraps round to the last one.
  click_times("PreviousButton", 1);
  EXPECT_EQ(game.text("Price_text"), "Price: 4500");
  EXPECT_TRUE(game.shown("Atlas Gold Display"));

  // The score is written to the store while the shop is open, so the purchase has to go by the
  // stored value and not by the 100000 shown at the start.
  game.world.store().set_int("GameScore", 4499);
  game.click("BuyButton");
  EXPECT_TRUE(game.shown("not_enough_cash"));
  EXPECT_EQ(game.stored("buyCar8", 0), 0);
  EXPECT_EQ(game.text("Cash_text"), "4499 $");

  game.world.store().set_int("GameScore", 4500);
  game.click("BuyButton");
  EXPECT_EQ(game.stored("GameScore"), 0);
  EXPECT_EQ(game.stored("buyCar8", 0), 1);
  EXPECT_EQ(game.text("Cash_text"), "0 $");
  EXPECT_TRUE(game.shown("SelectButton"));
  EXPECT_FALSE(game.shown("BuyButton"));
}

// Goes there and back, checking that each scene's handler exists only while its scene is active:
// after Home the menu handler is found again and the canvas handler is null.
TEST_F(MenuSceneTest, PlayGoesToTheCityAndHomeComesBackWithOneMenu) {
  past_splash();
  game.click("PlayButton");
  EXPECT_EQ(game.world.scenes().active_name(), "TheCity 2");
  ASSERT_NE(canvas_handler::instance(game.world), nullptr);
  canvas_handler::instance(game.world)->Home();
  game.frame();
  EXPECT_EQ(game.world.scenes().active_name(), "Menu");
  EXPECT_NE(MainMenu_handler::instance(game.world), nullptr);
  EXPECT_EQ(canvas_handler::instance(game.world), nullptr);
  game.frame();
  EXPECT_EQ(game.text("Cash_text"), "100000 $");
}

// Gives "none" when nothing has the focus, so a failed comparison prints a readable name instead
// of following a null pointer.
std::string focused_name(const engine::World& world) {
  const engine::Selectable* s = world.ui().focused();
  return s != nullptr ? s->game_object().name() : "none";
}

// Each tap depends on where the previous one left the focus: down to SettingsButton, down to
// SelectButton, right to PlayButton, then A presses it.
TEST_F(MenuSceneTest, APadAloneReachesTheCityWithTheDpadAndA) {
  using engine::GamepadButton;
  past_splash();
  game.test.tap(GamepadButton::dpad_down);  // shows the focus on the menu's first button
  EXPECT_EQ(focused_name(game.world), "SettingsButton");
  EXPECT_TRUE(game.world.ui().focus_shown());
  game.test.tap(GamepadButton::dpad_down);
  EXPECT_EQ(focused_name(game.world), "SelectButton");
  game.test.tap(GamepadButton::dpad_right);
  EXPECT_EQ(focused_name(game.world), "PlayButton");
  game.test.tap(GamepadButton::a);
  EXPECT_EQ(game.world.scenes().active_name(), "TheCity 2");
}

// Backing into the quit box and pressing A at once keeps the game running.
TEST_F(MenuSceneTest, TheQuitBoxOpensOnNo) {
  using engine::GamepadButton;
  past_splash();
  game.test.tap(GamepadButton::back);
  ASSERT_TRUE(game.shown("Quit_panel"));
  // Checked before A is tapped, since A acts on whichever button has the focus.
  EXPECT_EQ(focused_name(game.world), "QuitNoButton");
  game.test.tap(GamepadButton::a);
  EXPECT_FALSE(game.shown("Quit_panel"));
  EXPECT_FALSE(game.world.app().quit_requested());
}

// The screenshot script of the focus outline does what it says, headless.
TEST_F(MenuSceneTest, ThePadStepsASettingAsTheFocusScriptSays) {
  game.use_script("menu_shot_focus.txt");
  game.seconds(11.0F);
  EXPECT_EQ(game.stored("Settings.EngineVolume"), 90);
  EXPECT_EQ(game.world.ui().focused(), game.named("Settings/EngineVolume/Previous").get_component<engine::Button>());
  EXPECT_TRUE(game.world.ui().focus_shown());
}

// The menu reads only its own files: a fault in a file only the city reads shows when PLAY enters
// the city, as one logged line, and the game stays in the menu.
TEST(MenuSceneContentTest, AFaultInACityFileShowsWhenTheCityIsEnteredNotAtTheMenu) {
  // The fault is written into a temporary copy, so the real assets stay untouched for the other
  // tests.
  const support::TempDir temp{"rotorcity-assets"};
  const std::filesystem::path assets = temp / "assets";
  std::filesystem::copy(support::assets_dir(), assets, std::filesystem::copy_options::recursive);
  nlohmann::json city;
  // The unnamed stream closes at the end of this statement, so the file is no longer open for
  // reading when it is rewritten below.
  std::ifstream(assets / "city.json") >> city;
  city["buildings"][0]["size"] = "big";
  std::ofstream(assets / "city.json") << city.dump();
  const std::string fault = "assets/city.json: buildings[0].size: ";

  RealCity game;
  game.load_game(assets);
  EXPECT_EQ(game.world.scenes().active_name(), "Menu");
  ASSERT_NE(MainMenu_handler::instance(game.world), nullptr);
  game.seconds(8.7F);
  EXPECT_FALSE(game.world.log().contains_part(fault)) << "not before the city is entered";
  game.click("PlayButton");
  game.frame();
  // Kept as a reference so that the second count further down also sees lines logged after this
  // point.
  const auto& lines = game.world.log().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fault) != std::string::npos; }), 1);
  EXPECT_EQ(game.world.scenes().active_name(), "Menu");
  MainMenu_handler* menu = MainMenu_handler::instance(game.world);
  ASSERT_NE(menu, nullptr) << "the menu stays as it was";
  game.frame();
  EXPECT_FALSE(menu->Laoding_panel->active_self()) << "no loading screen for a city that will not come";
  EXPECT_TRUE(menu->MainMenu_Panel->active_self());
  game.click("PlayButton");
  game.frame();
  game.frame();
  // The count is a running total: one line from the first attempt plus one from this one.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fault) != std::string::npos; }), 2)
      << "PLAY tries again";
  EXPECT_TRUE(menu->MainMenu_Panel->active_self());
}

TEST_F(MenuSceneTest, FaultsInMenuJsonNameTheFileAndTheField) {
  const content::Loaded<content::HelicopterSet> designs = content::load_helicopters(support::assets_dir());
  ASSERT_TRUE(designs.ok()) << designs.error();
  const auto vehicle = [](const std::string& design) {
    return nlohmann::json{{"name", "V"}, {"design", design},
                          {"colors", {{"body", "#ffffff"}, {"trim", "#000000"}, {"glass", "#808080"}}}};
  };
  nlohmann::json good = nlohmann::json::parse(R"({"rate_url": "https://example.com/app", "stage": {"floor": "#000000", "podium": "#000000",
      "ring": "#000000", "camera": {"distance": 10, "height": 3, "pitch": 5},
      "sun": {"rotation": [50, 30], "color": "#ffffff", "intensity": 1},
      "sky": {"top": "#000000", "horizon": "#000000", "bottom": "#000000"}}, "vehicles": []})");
  good["vehicles"].push_back(vehicle("Sparrow"));
  // The unchanged document must be accepted first; otherwise the cases below could fail for a
  // reason other than their one edit.
  ASSERT_TRUE(content::read_menu(good, "assets/menu.json", designs.value()).ok());

  struct Case {
    const char* what;
    nlohmann::json document;
    const char* message;
  };
  nlohmann::json unknown = good;
  unknown["vehicles"][0]["design"] = "Zeppelin";
  nlohmann::json none = good;
  none["vehicles"] = nlohmann::json::array();
  nlohmann::json nine = good;
  // The base document already holds one vehicle, so eight more make nine.
  for (int i = 0; i < 8; ++i) nine["vehicles"].push_back(vehicle("Sparrow"));
  nlohmann::json not_web = good;
  not_web["rate_url"] = "file:///etc/passwd";
  nlohmann::json misspelt = good;
  // The correct "height" stays in place, so the unknown extra key is the only thing wrong with the
  // camera.
  misspelt["stage"]["camera"]["heigth"] = 3;
  const Case cases[] = {
      {"unknown design", unknown, "assets/menu.json: vehicles[0].design: no helicopter named \"Zeppelin\""},
      {"no vehicle", none, "assets/menu.json: vehicles:"},
      {"nine vehicles", nine, "assets/menu.json: vehicles:"},
      {"misspelt key", misspelt, "assets/menu.json: stage.camera"},
      {"rate link not on the web", not_web, "assets/menu.json: rate_url: must be an http or https address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const content::Loaded<content::MenuContent> read = content::read_menu(c.document, "assets/menu.json", designs.value());
    ASSERT_FALSE(read.ok());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; messages that end at "vehicles:" leave the rest of the wording open.
    EXPECT_EQ(read.error().rfind(c.message, 0), 0U) << read.error();
  }
}

}  // namespace
