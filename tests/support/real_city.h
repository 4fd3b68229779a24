#pragma once
// The real city scene as the game starts it (or the whole game from its menu): the content read
// from the source tree's assets folder and "TheCity 2" registered and loaded in a `TestWorld` (fixed step, store in a fresh
// temporary data folder, log captured). Input comes by hand (named clicks and presses on the
// screens' objects, keys) or from one of the repository's input scripts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "content/scenes/city_scene.h"
#include "content/scenes/menu_scene.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/io/store.h"
#include "engine/ui/ui_widgets.h"
#include "gameplay/canvas_handler.h"
#include "support/paths.h"
#include "support/test_world.h"

namespace support {

class RealCity {
 public:
  /// Registers and loads the city as the game does; a content fault fails the test.
  void load() {
    const int index = content::register_city_scene(world.scenes(), assets_dir());
    const engine::Result<engine::Done> entered = world.scenes().load_now(index);
    ASSERT_TRUE(entered.ok()) << entered.error();
    ui = canvas_handler::instance(world);
    ASSERT_NE(ui, nullptr);
  }

  /// Registers the menu (index 0) and the city as the game does, with the content of `assets`,
  /// and opens the menu; `ui` stays null until a test has played into the city.
  void load_game(const std::filesystem::path& assets = assets_dir()) {
    const int menu = content::register_menu_scene(world.scenes(), assets);
    content::register_city_scene(world.scenes(), assets);
    const engine::Result<engine::Done> entered = world.scenes().load_now(menu);
    ASSERT_TRUE(entered.ok()) << entered.error();
  }

  /// Replaces the hand-driven input with the script `name` from tests/scripts.
  engine::ScriptInputBackend& use_script(std::string_view name) { return test.script_file(scripts_dir() / name); }

  // ---- Driving by hand ----
  void click(std::string_view name) { pointer(engine::PointerAction::click, name); }
  void press(std::string_view name) { pointer(engine::PointerAction::down, name); }
  void release(std::string_view name) { pointer(engine::PointerAction::up, name); }
  void key(engine::Key k, bool down) { test.hold(k, down); }
  /// One frame with Escape down, then one with it up.
  void escape() { test.tap(engine::Key::escape); }
  void frame() { test.frame(); }
  void seconds(float s) { test.seconds(s); }
  /// From the in-game main menu through the garage to the end of the loading cover, as a player
  /// clicks it.
  void take_off_from_garage() {
    click("GarageButton");
    click("PlayButton");
    seconds(3.1F);
  }

  // ---- Reading ----
  /// The object called `name`, shown or not.
  [[nodiscard]] engine::GameObject& named(std::string_view name) const { return test.named(name); }
  /// Shown on screen: the object and all its parents are active.
  [[nodiscard]] bool shown(std::string_view name) const { return named(name).active_in_hierarchy(); }
  [[nodiscard]] std::string text(std::string_view name) const {
    const auto* t = named(name).get_component<engine::Text>();
    return t != nullptr ? t->text : "<no text>";
  }
  [[nodiscard]] int stored(std::string_view key, int fallback = -1) const {
    return world.store().get_int(key, fallback);
  }

  TestWorld test;
  engine::World& world = test.world;
  canvas_handler* ui = nullptr;

 private:
  void pointer(engine::PointerAction action, std::string_view name) {
    test.input().state.pointer_events.push_back({action, 0, engine::Vec2{0.0F}, std::string(name)});
    frame();
  }
};

}  // namespace support
