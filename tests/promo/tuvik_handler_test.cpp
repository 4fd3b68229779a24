/*
 * Drives promo slots with a manager that reads its feed and images from a local HTTP server, and
 * checks what a slot logs, shows and opens. SetUp publishes the images and the feed before it
 * gives the manager the address, so a test only creates its slots and runs frames. Results are
 * read back from the world's log, the opened links and the slot's image. The number of matching
 * log lines stands for the number of calls made.
 */
#include "promo/tuvik_handler.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "support/http_server.h"
#include "support/png.h"
#include "support/promo_run.h"
#include "support/temp_dir.h"

namespace {

using support::PromoRun;

class TuvikHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.serve("/red.png", support::solid_png(2, 2, {255, 0, 0, 255}));
    server.serve("/green.png", support::solid_png(2, 2, {0, 255, 0, 255}));
    // Screen 1 has two entries, so its banner changes on a refill: 1b (red) comes first and 1c
    // (green) after the next one. Screen 2 has a single entry.
    server.serve("/ad/1.json",
                 support::feed_json({{"2a", "https://play.example/store?id=com.tolvane.a", server.url("/green.png")},
                                     {"1b", "https://play.example/store?id=com.tolvane.b", server.url("/red.png")},
                                     {"1c", "https://play.example/store?id=com.tolvane.c", server.url("/green.png")}}),
                 "application/json");
    run.manager->Tuvik_AdURL = server.url("/ad/1.json");
    run.manager->isAd1 = true;
  }
  int texture_asks() const { return run.lines_with("GetAdTexture requested!"); }

  // Members are destroyed in reverse order, so the run ends before its data folder and the server
  // go away.
  support::HttpServer server;
  support::TempDir data{"rotorcity-slots"};
  PromoRun run{data.path()};
};

TEST_F(TuvikHandlerTest, PressBeforeTheSetIsReadyOnlyLogs) {
  Tuvik_Handler& slot = run.slot("PromoSlot1", 1);
  run.frame();
  slot.FncBtnPress();
  EXPECT_EQ(run.world.log().lines().back(), "PromoSlot1: I am clicked.");
  // No index line means the press stopped before any banner was looked up.
  EXPECT_EQ(run.lines_with("BannerIndex"), 0);
  EXPECT_TRUE(run.world.app().opened_urls().empty());
  EXPECT_EQ(slot.TextureTuvik()->color.w, 0.0F);
}

TEST_F(TuvikHandlerTest, ReadySlotShowsOpaqueBannerAndOpensItsLink) {
  Tuvik_Handler& slot = run.slot("PromoSlot1", 1);
  // The feed fills two screens, so index 7 has no banner in the main set.
  Tuvik_Handler& outside = run.slot("PromoSlot7", 7);
  Tuvik_Handler& back = run.slot("BackSlot3", 3, true);
  run.until_ready();
  EXPECT_TRUE(slot.textureSet());
  EXPECT_EQ(slot.TextureTuvik()->color, engine::kWhite);
  slot.FncBtnPress();
  EXPECT_TRUE(run.world.log().contains("BannerIndex>>>>>>>>>>>1"));
  // Fatal on purpose: the count of one is the baseline for the press on the empty slot below.
  ASSERT_EQ(run.world.app().opened_urls().size(), 1U);
  // A slot beyond its set stays empty and opens nothing.
  outside.FncBtnPress();
  EXPECT_TRUE(support::slot_pixel(outside).empty());
  EXPECT_EQ(outside.TextureTuvik()->color.w, 0.0F);
  EXPECT_EQ(run.world.app().opened_urls().size(), 1U);
  // It asks once per refill, not every frame.
  const int outside_asks = run.lines_with("GetAdTexture requested! bannerIndex:7,");
  EXPECT_EQ(outside_asks, 1);
  run.frames(20);
  EXPECT_EQ(run.lines_with("GetAdTexture requested! bannerIndex:7,"), outside_asks);
  // The third backscreen banner is the third texture that became available.
  EXPECT_EQ(back.TextureTuvik()->texture, run.manager->Backscreen_BannerTextures[2]);
  EXPECT_TRUE(run.world.log().contains("GetAdTexture requested! bannerIndex:3, isBackscreen:True"));
  EXPECT_TRUE(run.world.log().contains("COUNT IS>>>>>>>>>>>>>>3"));
}

TEST_F(TuvikHandlerTest, ExcludedScreenShowsTheBlankPlaceholder) {
  run.manager->includedScreenIDs = {2};
  Tuvik_Handler& slot = run.slot("PromoSlot1", 1);
  run.until_ready();
  const engine::RawImage& image = *slot.TextureTuvik();
  ASSERT_TRUE(image.texture);
  // The served images are 2 pixels wide, so a width of 100 can't come from the feed.
  EXPECT_EQ(image.texture->width(), 100);
  EXPECT_EQ(support::slot_pixel(slot), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(image.color, engine::kWhite);
}

// While paused the clock stands still; the slot still takes each refill's banner once.
TEST_F(TuvikHandlerTest, ARefillIsTakenOnceEvenWhilePaused) {
  Tuvik_Handler& slot = run.slot("PromoSlot1", 1);
  run.until_ready();
  EXPECT_EQ(support::slot_pixel(slot), (std::vector<int>{255, 0, 0, 255}));
  run.world.time().set_time_scale(0.0F);
  // Taken after the first banner arrived, so the later counts show just what the paused frames and
  // the refill add.
  const int before = texture_asks();
  run.frames(20);
  EXPECT_EQ(texture_asks(), before);

  run.press_g();
  // Until the refill completes the slot keeps its picture.
  EXPECT_EQ(support::slot_pixel(slot), (std::vector<int>{255, 0, 0, 255}));
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  run.frames(20);
  EXPECT_EQ(support::slot_pixel(slot), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(texture_asks(), before + 1);
}

}  // namespace
