#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"

namespace {

using engine::World;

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
  EXPECT_EQ(w.scenes().load_async(7), nullptr);
  w.step_frame(0.02F);
  EXPECT_NE(w.find("menu-root"), nullptr);
  EXPECT_TRUE(w.log().contains("Scene \"Nowhere\" is not in the build list"));
}

}  // namespace
