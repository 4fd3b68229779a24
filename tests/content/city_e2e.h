#pragma once
// The real city scene as the game starts it: the content read from the source tree's assets
// folder, "TheCity 2" registered and loaded in a world whose progress store lives in a fresh,
// temporary data folder. Input comes from a hand-driven backend (named clicks and presses on the
// screens' objects, keys) or from a parsed input script.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "content/city_scene.h"
#include "content/menu_scene.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/scenes.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"

namespace city_e2e {

inline const std::filesystem::path kAssets{ROTORCITY_ASSETS_DIR};
/// The repository's headless scripts.
inline const std::filesystem::path kScripts = kAssets.parent_path() / "tests" / "scripts";

/// A new folder under the test's temporary directory, removed with this object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "rotorcity-city-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline engine::WorldConfig config_for(const TempDir& data) {
  engine::WorldConfig config;
  config.data_dir = data.path();
  return config;
}

class RealCity {
 public:
  RealCity() {
    auto owned = std::make_unique<engine::ManualInputBackend>();
    input_ = owned.get();
    world.input().set_backend(std::move(owned));
  }

  /// Registers and loads the city as the game does; a content fault fails the test.
  void load() {
    const content::Loaded<int> index = content::register_city_scene(world.scenes(), kAssets);
    ASSERT_TRUE(index.ok()) << index.error();
    world.scenes().load_now(index.value());
    ui = canvas_handler::instance(world);
    ASSERT_NE(ui, nullptr);
  }

  /// Registers the menu (index 0) and the city as the game does and opens the menu; the city
  /// controller is looked up once a test has played into it.
  void load_game() {
    const content::Loaded<int> menu = content::register_menu_scene(world.scenes(), kAssets);
    ASSERT_TRUE(menu.ok()) << menu.error();
    const content::Loaded<int> city = content::register_city_scene(world.scenes(), kAssets);
    ASSERT_TRUE(city.ok()) << city.error();
    world.scenes().load_now(menu.value());
  }

  /// Replaces the hand-driven input with the script `name` from tests/scripts.
  engine::ScriptInputBackend& use_script(std::string_view name) {
    engine::ScriptParseResult parsed = engine::load_input_script(kScripts / name);
    EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors.front().to_string());
    auto owned = std::make_unique<engine::ScriptInputBackend>(std::move(parsed.script));
    engine::ScriptInputBackend& script = *owned;
    input_ = nullptr;
    world.input().set_backend(std::move(owned));
    return script;
  }

  // ---- Driving by hand ----
  void click(std::string_view name) { pointer(engine::PointerAction::click, name); }
  void press(std::string_view name) { pointer(engine::PointerAction::down, name); }
  void release(std::string_view name) { pointer(engine::PointerAction::up, name); }
  void key(engine::Key k, bool down) { input_->state.set_key(k, down); }
  /// One frame with Escape down, then one with it up.
  void escape() {
    key(engine::Key::escape, true);
    frame();
    key(engine::Key::escape, false);
    frame();
  }
  void frame() { world.step_frame(world.time().fixed_delta_time()); }
  void seconds(float s) { world.run_seconds(s); }

  // ---- Reading ----
  /// The object called `name`, shown or not.
  [[nodiscard]] engine::GameObject& named(std::string_view name) const {
    for (const auto& o : world.objects()) {
      if (o && o->name() == name) return *o;
    }
    throw std::runtime_error("no object " + std::string(name));
  }
  /// Shown on screen: the object and all its parents are active.
  [[nodiscard]] bool shown(std::string_view name) const { return named(name).active_in_hierarchy(); }
  [[nodiscard]] std::string text(std::string_view name) const {
    const auto* t = named(name).get_component<engine::Text>();
    return t != nullptr ? t->text : "<no text>";
  }
  [[nodiscard]] int stored(std::string_view key, int fallback = -1) const {
    return world.store().get_int(key, fallback);
  }

  TempDir data;
  engine::World world{config_for(data)};
  canvas_handler* ui = nullptr;

 private:
  void pointer(engine::PointerAction action, std::string_view name) {
    input_->state.pointer_events.push_back({action, 0, engine::Vec2{0.0F}, std::string(name)});
    frame();
  }

  engine::ManualInputBackend* input_ = nullptr;
};

}  // namespace city_e2e
