/*
 * Checks when a World swaps scenes and what survives the swap. The fixture registers two scene
 * builders and starts in the first; each builder creates a root object with a known name, so
 * finding or missing that name tells which scene is live, and a counter tells whether the city was
 * built. Loads are asked for between frames and from inside a component's update, since the swap
 * has to wait in both cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"

namespace {

using engine::GameObject;
using engine::World;

// Scenes get their index from the order they are added: Menu is 0 and the city is 1. load_now
// builds the menu on the spot, so tests start with it in place.
struct ScenesTest : ::testing::Test {
  World w;
  int city_builds = 0;
  void SetUp() override {
    w.scenes().add("Menu", [](World& world) { world.create_object("menu-root"); });
    w.scenes().add("TheCity 2", [this](World& world) {
      ++city_builds;
      world.create_object("city-root");
    });
    w.scenes().load_now(0);
  }
};

TEST_F(ScenesTest, LoadHappensAtEndOfFrameAndKeepsSurvivors) {
  auto& keeper = w.create_object("ads");
  w.dont_destroy_on_load(keeper);
  // The child is not marked itself; it survives because its parent does.
  w.create_object("child", &keeper.transform());
  w.scenes().load("TheCity 2");
  EXPECT_NE(w.find("menu-root"), nullptr);
  w.step_frame(0.02F);
  EXPECT_EQ(w.find("menu-root"), nullptr);
  EXPECT_NE(w.find("city-root"), nullptr);
  EXPECT_NE(w.find("ads"), nullptr);
  EXPECT_NE(w.find("child"), nullptr);
  EXPECT_EQ(w.scenes().active_name(), "TheCity 2");
}

TEST_F(ScenesTest, BackgroundLoadWaitsForActivation) {
  auto load = w.scenes().load_async("TheCity 2");
  ASSERT_TRUE(load);
  load->set_allow_scene_activation(false);
  w.run_physics_steps(10);
  // While activation is withheld, progress stops at 0.9 and the builder is not run, however many
  // steps pass.
  EXPECT_FLOAT_EQ(load->progress(), 0.9F);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(city_builds, 0);
  load->set_allow_scene_activation(true);
  w.step_frame(0.02F);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(city_builds, 1);
  EXPECT_NE(w.find("city-root"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneIsLoggedAndIgnored) {
  w.scenes().load("Nowhere");
  // Only indices 0 and 1 exist, so 7 yields a null handle.
  EXPECT_EQ(w.scenes().load_async(7), nullptr);
  w.step_frame(0.02F);
  EXPECT_NE(w.find("menu-root"), nullptr);
  EXPECT_TRUE(w.log().contains("Scene \"Nowhere\" is not in the build list"));
}

// Asks for a scene load from its update, once.
struct Loader final : engine::Component {
  std::function<void()> ask;
  void update() override {
    if (!ask) return;
    ask();
    ask = nullptr;
  }
};

TEST_F(ScenesTest, LoadByIndexWaitsForTheEndOfTheFrame) {
  bool menu_seen_after = false;
  struct After final : engine::Component {
    bool* seen = nullptr;
    // Late updates follow the updates of the same frame, so this looks at the world after Loader
    // has asked for the load.
    void late_update() override { *seen = world().find("menu-root") != nullptr; }
  };
  GameObject& o = w.create_object("loader");
  o.add_component<Loader>().ask = [this] { w.scenes().load(1); };
  o.add_component<After>().seen = &menu_seen_after;
  w.step_frame(0.02F);
  EXPECT_TRUE(menu_seen_after);
  EXPECT_EQ(w.find("menu-root"), nullptr);
  EXPECT_EQ(city_builds, 1);
}

TEST_F(ScenesTest, ABackgroundLoadAskedForInAFrameIsNotDoneInThatFrame) {
  std::shared_ptr<engine::SceneLoad> load;
  w.create_object("loader").add_component<Loader>().ask = [&] { load = w.scenes().load_async(1); };
  w.step_frame(0.02F);
  ASSERT_TRUE(load);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(city_builds, 0);
  EXPECT_NE(w.find("menu-root"), nullptr);
  // Two more frames are allowed; the test does not pin which of them finishes the load.
  w.step_frame(0.02F);
  w.step_frame(0.02F);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(city_builds, 1);
}

}  // namespace
