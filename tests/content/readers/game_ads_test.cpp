// The ad controller in the real scenes with the desktop SDK: one controller for the whole run
// across menu, city and menu again, and the garage's WATCH VIDEOS through to the unlock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ads/admob_manager.h"
#include "engine/core/application.h"
#include "engine/core/scenes.h"
#include "gameplay/canvas_handler.h"
#include "platform/desktop_ad_sdk.h"
#include "support/real_city.h"

namespace {

// Runs the real city against the desktop ad SDK, with links stubbed out and a short loading delay
// so that the waits in the tests are enough.
class GameAdsTest : public ::testing::Test {
 protected:
  GameAdsTest() {
    // Reports success without opening anything, so a test run starts no browser.
    game.world.app().set_url_opener([](const std::string&) { return true; });
    sdk.latency = 0.2F;
  }

  // Passes over empty slots and objects already marked for destruction, since a duplicate that has
  // removed itself may still be in the list.
  [[nodiscard]] int controllers() const {
    int n = 0;
    for (const auto& o : game.world.objects()) n += (o && !o->destroy_requested() && o->name() == "AdmobManager") ? 1 : 0;
    return n;
  }

  /// WATCH A VIDEO on the garage's video panel, once a video has loaded.
  void start_video() {
    // Gives the requested video time to load; a press with nothing loaded shows no video.
    game.seconds(0.5F);
    game.click("WatchVideoButton");
    game.frame();
  }

  // Must stay declared before sdk, which is installed into this object's world.
  support::RealCity game;
  platform::DesktopAdSdk& sdk = platform::DesktopAdSdk::install(game.world);
};

TEST_F(GameAdsTest, OneControllerServesMenuCityAndMenuAgain) {
  game.load_game();
  game.seconds(1.0F);
  // The address is kept and compared after each scene change: the same pointer means that the
  // first controller survived.
  AdmobManager* ads = AdmobManager::instance(game.world);
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(ads->rewardBasedVideo->is_loaded());

  game.seconds(8.0F);
  game.click("PlayButton");
  ASSERT_EQ(game.world.scenes().active_name(), "TheCity 2");
  game.seconds(1.0F);
  EXPECT_EQ(AdmobManager::instance(game.world), ads);
  EXPECT_EQ(controllers(), 1) << "the city's own controller removed itself";
  EXPECT_TRUE(ads->IsInterstitialReady()) << "the city asked for an interstitial when it started";
  EXPECT_TRUE(ads->rewardBasedVideo->is_loaded()) << "the menu's video is still there";

  canvas_handler::instance(game.world)->Home();
  game.seconds(1.0F);
  ASSERT_EQ(game.world.scenes().active_name(), "Menu");
  EXPECT_EQ(AdmobManager::instance(game.world), ads);
  EXPECT_EQ(controllers(), 1);
  EXPECT_EQ(sdk.initializations(), 1);
  EXPECT_TRUE(ads->IsInterstitialReady());
  // A second set of handlers would run the reward code twice for one video.
  EXPECT_EQ(ads->rewardBasedVideo->on_rewarded.size(), 1U) << "one set of reward handlers";
}

// Takes three videos through the garage: one watched to the end, one closed early, and one that
// brings the count to ten.
TEST_F(GameAdsTest, GarageVideosCountOnlyWhenWatchedToTheEndAndUnlock) {
  game.load();
  game.frame();
  game.click("GarageButton");
  game.click("NextButton");  // rank 1: locked on a fresh install
  ASSERT_TRUE(game.shown("LockButton"));
  game.click("VideoAdButton");
  ASSERT_TRUE(game.shown("WatchVideoButton"));

  start_video();
  ASSERT_TRUE(sdk.video_showing());
  EXPECT_TRUE(game.shown("AdRewardVideo"));
  EXPECT_EQ(game.stored("AdForCar"), 1);
  game.seconds(16.0F);  // the whole video
  game.click("AdRewardVideoClose");
  game.frame();
  EXPECT_FALSE(sdk.video_showing());
  EXPECT_EQ(game.stored("VideosWatched", 0), 1);

  start_video();  // the reward asked for the next "Vehicle" video
  ASSERT_TRUE(sdk.video_showing());
  // Far short of the 16 seconds given to the first video, so closing now must earn nothing.
  game.seconds(3.0F);
  game.click("AdRewardVideoClose");
  game.seconds(0.5F);
  EXPECT_EQ(game.stored("VideosWatched", 0), 1) << "closed early: nothing counted";

  // Stands in for eight more viewings: the next full video makes the count 10.
  game.world.store().set_int("VideosWatched", 9);
  game.click("WatchVideoButton");
  EXPECT_FALSE(sdk.video_showing()) << "nothing loaded: this press only asks for new videos";
  start_video();
  ASSERT_TRUE(sdk.video_showing());
  sdk.watch_to_end();
  game.seconds(0.5F);
  EXPECT_EQ(game.stored("VideosWatched", 0), 10);
  game.click("CloseVideoPanelButton");
  // Stepping to the next vehicle and back shows rank 1 afresh, now with ten videos stored.
  game.click("NextButton");
  game.click("PreviousButton");
  EXPECT_TRUE(game.shown("SelectButton")) << "10 videos unlock rank 1";
  EXPECT_FALSE(game.shown("LockButton"));
}

}  // namespace
