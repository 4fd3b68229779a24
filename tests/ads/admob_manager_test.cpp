// The ad controller over the desktop SDK: every event path with its exact log line, the test
// identifiers, banner sizes and positions, the duplicate that removes itself, the reward handler.

#include "ads/admob_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/vehicle_reward.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/ui/ui.h"
#include "platform/desktop_ad_sdk.h"
#include "support/test_world.h"

namespace {

using platform::DesktopAdSdk;
using Kind = DesktopAdSdk::Kind;
using Answer = DesktopAdSdk::Answer;

/// Stands in for the gameplay controller's garage reward.
struct Garage final : engine::Component, VehicleReward {
  int rewards = 0;
  // Publishes itself as the world's VehicleReward, the interface through which a reward reaches it
  // without the controller knowing this type.
  void awake() override { world().publish<VehicleReward>(*this); }
  void RewardForCar() override { ++rewards; }
};

// The members depend on their order of declaration: `world` refers into `test`, and the SDK is
// installed in that world before the constructor body adds the controller.
struct Ads {
  support::TestWorld test;
  engine::World& world = test.world;
  DesktopAdSdk& sdk = DesktopAdSdk::install(world);
  AdmobManager* ads = nullptr;
  std::vector<std::string> opened;

  /// The controller has started and its first reward video has loaded.
  explicit Ads(bool test_ads = false) {
    // The opener captures this, so an Ads object must stay where it was built. Returning true
    // reports the address as opened while nothing leaves the test.
    world.app().set_url_opener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // Set before the controller is added, so that its first requests already take 0.1 s; the half
    // second below covers them.
    sdk.latency = 0.1F;
    ads = &add(test_ads);
    test.seconds(0.5F);
  }

  AdmobManager& add(bool test_ads) {
    auto& a = world.create_object("AdmobManager").add_component<AdmobManager>();
    // Every identifier is different, so the unit the SDK recorded tells which field a request
    // read.
    a.ANDROID_AppId = "app~1";
    a.ANDROID_BannerId = "app/banner";
    a.ANDROID_InterstitialId = "app/interstitial";
    a.ANDROID_RewardedId_Fuel = "app/fuel";
    a.ANDROID_RewardedId_Vehicle = "app/vehicle";
    a.testAds = test_ads;
    return a;
  }

  /// Lines logged from now on, after `seconds` have passed.
  std::vector<std::string> lines_after(const std::function<void()>& act, float seconds = 0.5F) {
    // An index and not an iterator, because act() may make the log grow and move its lines.
    const std::size_t before = world.log().lines().size();
    act();
    test.seconds(seconds);
    const auto& all = world.log().lines();
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // Leaves only the event lines for the exact comparisons. A test that wants an "Ads: " line has
    // to search the log itself.
    std::erase_if(out, [](const std::string& l) { return l.starts_with("Ads: "); });
    return out;
  }
  void click(const std::string& name) {
    // The click names its target and gives no real position; the frame that follows lets the UI
    // handle it.
    test.input().state.pointer_events.push_back({engine::PointerAction::click, 0, engine::Vec2{0.0F}, name});
    test.frame();
  }
  [[nodiscard]] int banners() const {
    int n = 0;
    // An object marked for destruction can still be in the list, so it is not counted.
    for (const auto& o : world.objects()) n += (o && !o->destroy_requested() && o->name() == "AdBanner") ? 1 : 0;
    return n;
  }
  [[nodiscard]] std::optional<engine::UiRect> banner_rect() const {
    // Searches the laid-out elements and not the objects, so a hidden banner gives no rectangle
    // although its object exists.
    for (const engine::UiElement& e : world.ui().layout()) {
      if (e.object->name() == "AdBanner") return e.rect;
    }
    return std::nullopt;
  }
};

using Lines = std::vector<std::string>;

TEST(AdmobManagerTest, StartsTheSdkOnceAndLoadsBothVideoKinds) {
  Ads a;
  EXPECT_EQ(a.sdk.initializations(), 1);
  EXPECT_EQ(a.sdk.app_id(), "app~1");
  EXPECT_EQ(a.ads->adUnitId, "app/fuel") << "Vehicle, then Fuel: the last request decides";
  // Compares what reached the SDK, since adUnitId alone would only show what the controller
  // remembered.
  EXPECT_EQ(a.sdk.video_ad_unit(), "app/fuel");
  EXPECT_EQ(a.ads, AdmobManager::instance(a.world));
  EXPECT_TRUE(a.world.log().contains("HandleRewardBasedVideoLoaded event received"));
}

TEST(AdmobManagerTest, BannerEventsWriteTheirLines) {
  Ads a;
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestBanner(); }), Lines{"HandleAdLoaded event received"});
  // One click must produce all three events, in this order.
  EXPECT_EQ(a.lines_after([&] { a.click("AdBanner"); }),
            (Lines{"HandleAdOpened event received", "HandleAdLeftApplication event received",
                   "HandleAdClosed event received"}));
  a.sdk.set_answer(Kind::banner, Answer::fail, "No fill");
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestBanner(); }),
            Lines{"HandleFailedToReceiveAd event received with message: No fill"});
}

TEST(AdmobManagerTest, InterstitialEventsWriteTheirLines) {
  Ads a;
  EXPECT_FALSE(a.ads->IsInterstitialReady()) << "none requested yet";
  const Lines loaded = a.lines_after([&] {
    a.ads->RequestInterstitial(false);
    // Asked before any time has passed: an advert becomes ready only after the SDK's latency.
    EXPECT_FALSE(a.ads->IsInterstitialReady());
    // The empty() test comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(a.world.log().lines().empty() || a.world.log().lines().back() != "HandleInterstitialLoaded event received")
        << "never from inside the request";
  });
  EXPECT_EQ(loaded, Lines{"HandleInterstitialLoaded event received"});
  EXPECT_TRUE(a.ads->IsInterstitialReady());
  EXPECT_EQ(a.lines_after([&] {
    a.ads->ShowInterstitial();
    a.test.frame();
    a.click("AdInterstitialInstall");
    a.click("AdInterstitialClose");
  }),
            (Lines{"HandleInterstitialOpened event received", "HandleInterstitialLeftApplication event received",
                   "HandleInterstitialClosed event received"}));
  EXPECT_EQ(a.lines_after([&] { a.ads->ShowInterstitial(); }), Lines{}) << "used up: nothing shows, nothing is requested";
  a.sdk.set_answer(Kind::interstitial, Answer::fail, "Network error");
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestInterstitial(false); }),
            Lines{"HandleInterstitialFailedToLoad event received with message: Network error"});
  EXPECT_FALSE(a.ads->IsInterstitialReady());
}

TEST(AdmobManagerTest, RewardVideoEventsWriteTheirLines) {
  Ads a;
  a.test.seconds(0.5F);
  EXPECT_EQ(a.lines_after([&] {
    a.ads->ShowRewardBasedVideo();
    a.test.frame();
    a.click("AdRewardVideoInstall");
    a.sdk.watch_to_end();
  }),
            (Lines{"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
                   "HandleRewardBasedVideoLeftApplication event received",
                   "HandleRewardBasedVideoClosed event received"}));
  a.sdk.set_answer(Kind::video, Answer::fail, "Network error");
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestRewardedVideo("Vehicle"); }),
            Lines{"HandleRewardBasedVideoFailedToLoad event received with message: Network error"});
  // An answer stays in force until it is changed, so loading works again only after this.
  a.sdk.set_answer(Kind::video, Answer::fill);
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestRewardedVideo("Vehicle"); }),
            Lines{"HandleRewardBasedVideoLoaded event received"});
}

TEST(AdmobManagerTest, AFailureMessageStaysOnOneLine) {
  Ads a;
  // The message carries text that looks like a second event line. Its newline must appear as the
  // four characters \x0a, or the log would seem to report a loaded banner.
  a.sdk.set_answer(Kind::banner, Answer::fail, "bad\nHandleAdLoaded event received");
  EXPECT_EQ(a.lines_after([&] { a.ads->RequestBanner(); }),
            Lines{"HandleFailedToReceiveAd event received with message: bad\\x0aHandleAdLoaded event received"});
}

TEST(AdmobManagerTest, TestModeUsesTheTestIdsExceptForTheCustomBanner) {
  for (const bool test_ads : {false, true}) {
    SCOPED_TRACE(test_ads ? "test ads" : "configured ads");
    Ads a(test_ads);
    // Chooses the expected identifier by mode, so one list of requests serves both passes:
    // "app/banner" when configured, kTestBannerId in test mode.
    auto expect = [test_ads](const std::string& unit, const std::string& configured, std::string_view test) {
      EXPECT_EQ(unit, test_ads ? std::string(test) : configured);
    };
    expect(a.sdk.app_id(), "app~1", AdmobManager::kTestAppId);
    expect(a.sdk.video_ad_unit(), "app/fuel", AdmobManager::kTestRewardedId);
    a.ads->RequestRewardedVideo("Vehicle");
    expect(a.sdk.video_ad_unit(), "app/vehicle", AdmobManager::kTestRewardedId);
    a.ads->RequestBanner();
    expect(a.sdk.banner_ad_unit(), "app/banner", AdmobManager::kTestBannerId);
    a.ads->RequestBanner(platform::AdSize::leaderboard(), platform::AdPosition::Bottom, false);
    expect(a.sdk.banner_ad_unit(), "app/banner", AdmobManager::kTestBannerId);
    a.ads->RequestInterstitial(false);
    expect(a.sdk.interstitial_ad_unit(), "app/interstitial", AdmobManager::kTestInterstitialId);
    a.ads->RequestBanner(engine::Vec2{320.0F, 50.0F}, engine::Vec2{0.0F});
    // Compared directly and not through expect(), because the overload with a custom size uses the
    // configured unit in both modes.
    EXPECT_EQ(a.sdk.banner_ad_unit(), "app/banner");
  }
}

TEST(AdmobManagerTest, CustomBannerSizeAndPositionAreCutTowardZero) {
  Ads a;
  a.ads->RequestBanner(engine::Vec2{320.9F, 50.7F}, engine::Vec2{10.6F, 0.0F});
  a.test.seconds(0.5F);
  const auto rect = a.banner_rect();
  ASSERT_TRUE(rect);
  // The width 320.9 is cut to 320 and the x of 10.6 to 10. A requested y of 0 means the top edge
  // while layout y grows upward, so a height of 50 spans 670 to 720.
  EXPECT_EQ(rect->min, (engine::Vec2{10.0F, 670.0F}));
  EXPECT_EQ(rect->max, (engine::Vec2{330.0F, 720.0F}));
}

TEST(AdmobManagerTest, SceneSizesMapToTheSdkSizes) {
  using S = AdmobManager::BannerAdSizes;
  EXPECT_EQ(AdmobManager::size_of(S::StandardBanner_320x50), (platform::AdSize{320, 50, false}));
  EXPECT_EQ(AdmobManager::size_of(S::LargeBanner_320x100), (platform::AdSize{320, 100, false}));
  EXPECT_EQ(AdmobManager::size_of(S::IABMediumRectangle_300x250), (platform::AdSize{300, 250, false}));
  EXPECT_EQ(AdmobManager::size_of(S::IABBanner_468x60), (platform::AdSize{468, 60, false}));
  EXPECT_EQ(AdmobManager::size_of(S::Leaderboard_728x90), (platform::AdSize{728, 90, false}));
  // Only the flag is compared; no fixed size is expected of a smart banner.
  EXPECT_TRUE(AdmobManager::size_of(S::SmartBanner).smart);

  Ads a;
  // Changed after the controller has started, so RequestBanner() must read these fields when it is
  // called.
  a.ads->bannerAdsize = S::LargeBanner_320x100;
  a.ads->bannerAdPosition = platform::AdPosition::BottomLeft;
  a.ads->RequestBanner();
  a.test.seconds(0.5F);
  const auto rect = a.banner_rect();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->min, (engine::Vec2{0.0F, 0.0F}));
  EXPECT_EQ(rect->max, (engine::Vec2{320.0F, 100.0F}));
}

TEST(AdmobManagerTest, ANewBannerReplacesTheOldAndHiddenOnesWaitForShow) {
  Ads a;
  a.ads->RequestBanner();
  a.test.seconds(0.5F);
  a.ads->RequestBanner(platform::AdSize::smart_banner(), platform::AdPosition::Top, true);
  a.test.seconds(0.5F);
  // The count is of objects: the first banner is gone, and the hidden second one still exists.
  EXPECT_EQ(a.banners(), 1);
  EXPECT_FALSE(a.banner_rect()) << "requested hidden";
  a.ads->ShowBannerAd();
  EXPECT_TRUE(a.banner_rect());
  a.ads->HideBannerAd();
  EXPECT_FALSE(a.banner_rect());
  a.ads->DestroyBannerAd();
  a.test.frame();
  EXPECT_EQ(a.banners(), 0);
  a.ads->ShowBannerAd();  // nothing to show: nothing happens
  a.ads->DestroyBannerAd();
  // The controller has let go of its view, so the repeated show and destroy calls above had no old
  // banner to touch.
  EXPECT_EQ(a.ads->bannerView, nullptr);
}

TEST(AdmobManagerTest, ShowingANotLoadedVideoRequestsBothKinds) {
  Ads a;
  // A silent SDK never answers, so this load stays in flight and the video cannot become ready.
  // The request also gives up the video loaded during set-up.
  a.sdk.set_answer(Kind::video, Answer::silent);
  a.ads->RequestRewardedVideo("Vehicle");
  a.test.seconds(0.5F);
  a.ads->ShowRewardBasedVideo();
  EXPECT_FALSE(a.sdk.video_showing());
  // Showing without a loaded video asks for Vehicle and then for Fuel, so the Fuel unit is the one
  // left.
  EXPECT_EQ(a.ads->adUnitId, "app/fuel");
  EXPECT_EQ(a.sdk.loads_in_flight(), 1) << "the second load replaces the first";
  a.ads->RequestRewardedVideo("Boat");
  EXPECT_EQ(a.ads->adUnitId, "app/fuel") << "an unknown kind keeps the last unit";
}

TEST(AdmobManagerTest, ShowInstantlyAsksRightAfterTheRequest) {
  Ads a;
  a.ads->RequestInterstitial(true);
  // The show call comes inside the request, before anything can have loaded, so it is turned down.
  // The advert still loads later and then waits, unshown, for the next show call.
  EXPECT_TRUE(a.world.log().contains("Ads: the interstitial is not ready to be shown"));
  a.test.seconds(0.5F);
  EXPECT_FALSE(a.sdk.interstitial_showing());
  EXPECT_TRUE(a.ads->IsInterstitialReady());
  a.sdk.latency = 0.0F;
}

TEST(AdmobManagerTest, TheRewardGoesToTheGarageOnlyForTheHelicopter) {
  Ads a;
  // Added after the controller has started, so the receiver must be looked up when a reward
  // arrives and not at start.
  auto& garage = a.world.create_object("Garage").add_component<Garage>();
  auto watch = [&] {
    // Each round requests a fresh video and waits for it to load before showing it.
    a.ads->RequestRewardedVideo("Vehicle");
    a.test.seconds(0.5F);
    a.ads->ShowRewardBasedVideo();
    a.test.frame();
    a.sdk.watch_to_end();
    a.test.frames(2);
  };
  // Only this stored value differs between the first two rounds: 0 leaves the count at 0, and 1
  // raises it to 1.
  a.world.store().set_int("AdForCar", 0);
  watch();
  EXPECT_EQ(garage.rewards, 0);
  a.world.store().set_int("AdForCar", 1);
  watch();
  EXPECT_EQ(garage.rewards, 1);
  a.world.destroy(garage.game_object());
  a.test.frame();
  watch();  // no gameplay controller: nothing to reward, nothing breaks
  EXPECT_FALSE(a.sdk.video_showing());
}

TEST(AdmobManagerTest, ADuplicateRemovesItselfBeforeItStarts) {
  Ads a;
  a.ads->RequestInterstitial(false);
  a.test.seconds(0.5F);
  AdmobManager& second = a.add(true);
  // The plain reference dangles once the object is removed; a Ref tests false instead, which is
  // what is checked below.
  const engine::Ref<engine::GameObject> second_object = &second.game_object();
  a.test.frames(3);
  EXPECT_FALSE(second_object) << "removed at the end of its first frame";
  EXPECT_EQ(a.sdk.initializations(), 1);
  EXPECT_EQ(AdmobManager::instance(a.world), a.ads);
  EXPECT_TRUE(a.ads->IsInterstitialReady());
  // A duplicate that had subscribed as well would make every video event write its line twice.
  EXPECT_EQ(a.ads->rewardBasedVideo->on_loaded.size(), 1U) << "one set of handlers";
}

TEST(AdmobManagerTest, WithoutAnSdkEveryCallIsQuiet) {
  // Uses a bare TestWorld, because Ads would install the desktop SDK.
  support::TestWorld t;
  auto& ads = t.world.create_object("AdmobManager").add_component<AdmobManager>();
  t.frame();
  EXPECT_TRUE(t.log().contains("Ads: no advertising SDK in this run; adverts are off"));
  ads.RequestBanner();
  ads.RequestInterstitial(true);
  ads.ShowInterstitial();
  ads.ShowRewardBasedVideo();
  EXPECT_FALSE(ads.IsInterstitialReady());
}

}  // namespace
