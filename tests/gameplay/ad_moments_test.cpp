// The gameplay controller's advert moments reaching the real ad controller over the desktop SDK.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ads/admob_manager.h"
#include "engine/core/log.h"
#include "platform/desktop_ad_sdk.h"
#include "support/city.h"

namespace {

// Members are built in the order they are declared: the city first, then the SDK installed in its
// world, and only then the constructor body, which sets the latency and adds the manager. Moving
// sdk above city would use a world that does not exist yet.
class AdMomentsTest : public ::testing::Test {
 protected:
  AdMomentsTest() {
    sdk.latency = 0.2F;
    ads = &city.world.create_object("AdmobManager").add_component<AdmobManager>();
  }

  // Counts whole log lines over the life of the world, so the number only grows and a test expects
  // 1, then 2.
  [[nodiscard]] long loaded_interstitials() const {
    const auto& lines = city.world.log().lines();
    return std::count(lines.begin(), lines.end(), "HandleInterstitialLoaded event received");
  }

  support::City city;
  platform::DesktopAdSdk& sdk = platform::DesktopAdSdk::install(city.world);
  AdmobManager* ads = nullptr;
};

TEST_F(AdMomentsTest, AnInterstitialAndAHiddenBannerAtStartAndAfterEachLoadingPause) {
  city.world.run_seconds(1.0F);
  EXPECT_EQ(loaded_interstitials(), 1);
  ASSERT_TRUE(ads->bannerView);
  EXPECT_TRUE(city.world.log().contains("HandleAdLoaded event received"));
  // The load event has been logged, yet no banner object exists until ShowBannerAd is called.
  EXPECT_EQ(city.world.find("AdBanner"), nullptr) << "loaded hidden, for the mission offers to show";
  ads->ShowBannerAd();
  EXPECT_NE(city.world.find("AdBanner"), nullptr);

  city.fly();
  city.world.run_seconds(1.0F);
  EXPECT_EQ(loaded_interstitials(), 2);
  EXPECT_EQ(city.world.find("AdBanner"), nullptr) << "the new banner is hidden again";
}

TEST_F(AdMomentsTest, TheAdvertRoutineShowsTheReadyInterstitialUnderItsCover) {
  city.world.run_seconds(1.0F);
  ASSERT_TRUE(ads->IsInterstitialReady());
  city.ui->show_admob();
  EXPECT_TRUE(support::City::shown(city.ui->loading_advert_panel));
  // The ad comes up about two seconds after the cover: not yet at 1.9, but showing by 2.1.
  city.world.run_seconds(1.9F);
  EXPECT_FALSE(sdk.interstitial_showing());
  city.world.run_seconds(0.2F);
  EXPECT_TRUE(sdk.interstitial_showing());
  // The ad stays open for 1.5 seconds, longer than the 1.1 within which the cover goes once the ad
  // is closed. The cover still standing therefore shows that the routine waits for the ad.
  city.world.run_seconds(1.5F);
  EXPECT_TRUE(support::City::shown(city.ui->loading_advert_panel)) << "the game stands still under the ad";
  sdk.close_full_screen();
  city.world.run_seconds(1.1F);
  EXPECT_FALSE(support::City::shown(city.ui->loading_advert_panel));
  city.world.run_seconds(3.5F);
  EXPECT_EQ(loaded_interstitials(), 2) << "a new interstitial after the rest";
  EXPECT_TRUE(city.world.log().contains("HandleInterstitialClosed event received"));
}

// Under an interstitial or a reward video the game stands paused and muted, and Escape closes the
// ad rather than reaching the game; afterwards time and sound are as they were, a pause included.
TEST_F(AdMomentsTest, AFullScreenAdPausesTheGameAndEscapeClosesItFirst) {
  city.fly();
  city.world.run_seconds(1.0F);
  // With the sound already at zero, the mute check below would prove nothing.
  ASSERT_GT(city.world.audio().volume(), 0.0F);
  struct Case {
    const char* what;
    bool video;
    bool paused;
  };
  for (const Case c : {Case{"interstitial", false, false}, Case{"reward video", true, false},
                       Case{"interstitial over the pause screen", false, true}}) {
    SCOPED_TRACE(c.what);
    if (c.paused) city.ui->Pause_Resume();
    // Taken after the pause screen has opened, so that in the paused case closing the ad must
    // bring back the paused state and not a running game.
    const float scale = city.world.time().time_scale();
    const float volume = city.world.audio().volume();
    if (c.video) {
      ads->ShowRewardBasedVideo();
    } else {
      ads->ShowInterstitial();
    }
    city.frame();
    ASSERT_TRUE(sdk.interstitial_showing() || sdk.video_showing());
    EXPECT_EQ(city.world.time().time_scale(), 0.0F);
    EXPECT_EQ(city.world.audio().volume(), 0.0F);
    city.tap(engine::Key::escape);
    city.frame();
    EXPECT_FALSE(sdk.interstitial_showing() || sdk.video_showing());
    EXPECT_EQ(city.world.time().time_scale(), scale);
    EXPECT_EQ(city.world.audio().volume(), volume);
    EXPECT_FALSE(support::City::shown(city.ui->Quit_Panel)) << "the ad took the key";
    // The pause screen must be as it was too: Escape neither opened it nor closed it.
    EXPECT_EQ(support::City::shown(city.ui->Pause_Panel), c.paused);
    // The cases share one city, so the pause is lifted and an interstitial is requested again
    // before the next case. With a latency of 0.2 seconds, one second is enough for it to load.
    if (c.paused) city.ui->Pause_Resume();
    ads->RequestInterstitial(false);
    city.world.run_seconds(1.0F);
  }
}

}  // namespace
