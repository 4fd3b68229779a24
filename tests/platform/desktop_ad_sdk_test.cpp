// The desktop ad SDK as the ad controller meets it: answers after a latency in unscaled time,
// events only from the per-frame dispatch, the house-ad views, the worker-thread hand-over and
// the script commands.

#include "platform/desktop_ad_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/compat.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "support/test_world.h"

namespace {

using platform::AdObject;
using platform::AdPosition;
using platform::AdSize;
using platform::DesktopAdSdk;

// Members initialise in declaration order, so the world exists before the SDK is installed in it.
// The handlers added by watch and watch_video capture this, so an Sdk has to stay where it was
// built; each test makes its own and starts with an empty event list.
struct Sdk {
  support::TestWorld test;
  engine::World& world = test.world;
  DesktopAdSdk& sdk = DesktopAdSdk::install(world);
  std::vector<std::string> events;

  /// Records every event of `ad` as "<name>" or "failed: <message>".
  void watch(AdObject& ad) {
    ad.on_loaded.add([this](AdObject&, const auto&) { events.emplace_back("loaded"); });
    ad.on_failed_to_load.add([this](AdObject&, const auto& a) { events.push_back("failed: " + a.Message); });
    ad.on_opening.add([this](AdObject&, const auto&) { events.emplace_back("opening"); });
    ad.on_closed.add([this](AdObject&, const auto&) { events.emplace_back("closed"); });
    ad.on_leaving_application.add([this](AdObject&, const auto&) { events.emplace_back("left"); });
  }
  // The video's own two events go into the same list as the five that watch records, so a test can
  // check the order across both groups. The handlers stay on the video object, so one call covers
  // several load and show rounds.
  void watch_video() {
    auto& v = *sdk.reward_based_video();
    watch(v);
    v.on_started.add([this](AdObject&, const auto&) { events.emplace_back("started"); });
    v.on_rewarded.add([this](AdObject&, const auto&) { events.emplace_back("rewarded"); });
  }
  /// Where the first shown object called `name` is drawn, if it is.
  [[nodiscard]] std::optional<engine::UiRect> drawn(std::string_view name) const {
    // The layout holds what is drawn this frame in draw order, so a hidden or unloaded view is
    // simply not found, and with two objects of one name the one further back wins.
    for (const engine::UiElement& e : world.ui().layout()) {
      if (e.object->name() == name) return e.rect;
    }
    return std::nullopt;
  }
  // The event names its target, so the position can stay zero. The frame run here consumes the
  // press; SDK events raised by it may wait for the next dispatch, which is why callers run
  // another frame before they look at the list.
  void click(const std::string& name) {
    test.input().state.pointer_events.push_back({engine::PointerAction::click, 0, engine::Vec2{0.0F}, name});
    test.frame();
  }
};

TEST(DesktopAdSdkTest, LoadsAnswerAfterTheLatencyInUnscaledTimeAndNeverInsideTheCall) {
  Sdk s;
  s.sdk.latency = 0.5F;
  s.world.time().set_time_scale(0.0F);  // paused game: ads still load
  auto interstitial = s.sdk.create_interstitial("unit");
  s.watch(*interstitial);
  interstitial->load({});
  interstitial->show();  // not loaded yet: nothing
  EXPECT_TRUE(s.events.empty());
  // A test frame is 0.02 s, so 24 frames make 0.48 s, just short of the 0.5 s latency, and the
  // 25th reaches it. Should the frame length change, both counts have to change with it.
  s.test.frames(24);
  EXPECT_TRUE(s.events.empty()) << "0.48 s in";
  EXPECT_FALSE(interstitial->is_loaded());
  s.test.frames(1);
  EXPECT_EQ(s.events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(interstitial->is_loaded());

  interstitial->show();
  EXPECT_EQ(s.events.size(), 1U) << "the opening event waits for the dispatch";
  // The state changes at once inside show(), while the matching event reaches the handlers a frame
  // later.
  EXPECT_TRUE(s.sdk.interstitial_showing());
  s.test.frame();
  EXPECT_EQ(s.events.back(), "opening");
  EXPECT_FALSE(interstitial->is_loaded()) << "a shown interstitial is used up";
}

TEST(DesktopAdSdkTest, EachKindFillsFailsOrStaysSilentAsSet) {
  // Every case gets a fresh Sdk, so neither an answer nor an event carries over from the case
  // before.
  struct Case {
    DesktopAdSdk::Answer answer;
    std::string message;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {DesktopAdSdk::Answer::fill, "", {"loaded"}},
      {DesktopAdSdk::Answer::fail, "Network error", {"failed: Network error"}},
      {DesktopAdSdk::Answer::silent, "", {}},
  };
  for (const Case& c : cases) {
    Sdk s;
    s.sdk.set_answer(DesktopAdSdk::Kind::banner, c.answer, c.message);
    // Setting another kind afterwards must leave the banner's answer alone. If the kinds shared
    // one setting, the fill case would report "failed: No fill".
    s.sdk.set_answer(DesktopAdSdk::Kind::interstitial, DesktopAdSdk::Answer::fail, "No fill");
    auto banner = s.sdk.create_banner("unit", AdSize::banner(), AdPosition::Top);
    s.watch(*banner);
    banner->load({});
    s.test.seconds(2.0F);
    EXPECT_EQ(s.events, c.expected) << c.message;
    // No show() is called here: a filled banner appears by itself, and a failed or silent one
    // leaves nothing on the screen.
    EXPECT_EQ(s.drawn("AdBanner").has_value(), c.answer == DesktopAdSdk::Answer::fill);
    // A silent load counts as finished too, although its sender never hears of it.
    EXPECT_EQ(s.sdk.loads_in_flight(), 0);
  }
}

// A sender can go in two ways while its answer is pending: destroy() with the pointer still held,
// and the release of the last pointer. With no latency both answers are due at the next dispatch,
// so three frames would show any that got through.
TEST(DesktopAdSdkTest, EventsOfAGoneSenderAreDropped) {
  Sdk s;
  s.sdk.latency = 0.0F;
  auto destroyed = s.sdk.create_banner("unit", AdSize::banner(), AdPosition::Top);
  auto released = s.sdk.create_interstitial("unit");
  s.watch(*destroyed);
  s.watch(*released);
  destroyed->load({});
  released->load({});
  destroyed->destroy();
  released.reset();
  s.test.frames(3);
  EXPECT_TRUE(s.events.empty());
  EXPECT_FALSE(s.drawn("AdBanner"));
}

TEST(DesktopAdSdkTest, BannersAreDrawnInTheirRectangleOnceLoadedAndShown) {
  Sdk s;
  s.sdk.latency = 0.0F;
  // Here rect holds the expected lower left and upper right corners. A standard banner is 320 ×
  // 50, so centred at the top it starts at (1280 - 320) / 2 = 480 and 720 - 50 = 670. The custom
  // one is placed by its top left corner: its top is 720 - 30 = 690 and its bottom 690 - 60 = 630.
  struct Case {
    const char* what;
    std::shared_ptr<platform::BannerView> banner;
    engine::UiRect rect;
  };
  // The screen is 1280 × 720, one pixel per unit; y counts up from the bottom.
  const Case cases[] = {
      {"standard at the top", s.sdk.create_banner("u", AdSize::banner(), AdPosition::Top), {{480, 670}, {800, 720}}},
      {"leaderboard at the bottom right", s.sdk.create_banner("u", AdSize::leaderboard(), AdPosition::BottomRight),
       {{552, 0}, {1280, 90}}},
      {"smart at the bottom", s.sdk.create_banner("u", AdSize::smart_banner(), AdPosition::Bottom), {{0, 0}, {1280, 50}}},
      {"custom at (10, 30) from the top left", s.sdk.create_banner("u", AdSize{300, 60, false}, 10, 30),
       {{10, 630}, {310, 690}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.banner->load({});
    s.test.frame();
    auto rect = s.drawn("AdBanner");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->min, c.rect.min);
    EXPECT_EQ(rect->max, c.rect.max);
    // Neither hide() nor show() needs a frame in between: the very next layout already follows
    // them.
    c.banner->hide();
    EXPECT_FALSE(s.drawn("AdBanner"));
    c.banner->show();
    EXPECT_TRUE(s.drawn("AdBanner"));
    // All four banners share one object name and drawn takes the first match, so each has to be
    // gone before the next case loads its own.
    c.banner->destroy();
    s.test.frame();
  }
}

TEST(DesktopAdSdkTest, PressingTheBannerLeavesForTheStorePage) {
  Sdk s;
  std::vector<std::string> opened;
  // Records the address in place of opening it, so the test can compare it with the SDK's
  // house_ad_url.
  s.world.app().set_url_opener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto banner = s.sdk.create_banner("unit", AdSize::banner(), AdPosition::Bottom);
  s.watch(*banner);
  banner->load({});
  s.test.seconds(1.0F);
  s.click("AdBanner");
  s.test.frame();
  // A single press yields the whole series after "loaded": the banner opens, the application is
  // left and the banner closes, with no second press to close it.
  EXPECT_EQ(s.events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
  EXPECT_EQ(opened, std::vector<std::string>{s.sdk.house_ad_url});
}

TEST(DesktopAdSdkTest, TheInterstitialCardCoversBannersAndClosesWithItsControl) {
  Sdk s;
  auto interstitial = s.sdk.create_interstitial("unit");
  s.watch(*interstitial);
  interstitial->load({});
  s.test.seconds(1.0F);
  // The banner is created and loaded after the interstitial, so the order checked below can't come
  // from the interstitial simply being the newer object.
  auto banner = s.sdk.create_banner("unit", AdSize::smart_banner(), AdPosition::Bottom);
  banner->load({});
  s.test.seconds(1.0F);
  interstitial->show();
  s.test.frame();
  ASSERT_TRUE(s.drawn("AdInterstitialCard"));
  const auto layout = s.world.ui().layout();
  // Gives the index in draw order, where a higher index is painted later and so on top. A name
  // that isn't in the layout gets layout.size(). The layout is kept as one copy so that both
  // lookups index the same list.
  const auto order = [&layout](std::string_view name) {
    return compat::ranges::find_if(layout, [name](const engine::UiElement& e) { return e.object->name() == name; }) -
           layout.begin();
  };
  EXPECT_LT(order("AdBanner"), order("AdInterstitial")) << "the card draws over the banner";
  // Install reports "left" but keeps the card up; it takes the close control to end the showing.
  s.click("AdInterstitialInstall");
  s.click("AdInterstitialClose");
  s.test.frame();
  EXPECT_FALSE(s.sdk.interstitial_showing());
  EXPECT_EQ(s.events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
}

TEST(DesktopAdSdkTest, TheRewardVideoRewardsOnlyWhenWatchedToTheEnd) {
  Sdk s;
  s.watch_video();
  auto video = s.sdk.reward_based_video();
  video->load({}, "unit");
  s.test.seconds(1.0F);
  video->show();
  s.test.frame();
  EXPECT_EQ(s.events, (std::vector<std::string>{"loaded", "opening", "started"}));
  s.test.seconds(5.0F);
  s.click("AdRewardVideoClose");
  s.test.frame();
  EXPECT_EQ(s.events.back(), "closed");
  EXPECT_EQ(std::count(s.events.begin(), s.events.end(), "rewarded"), 0) << "closed 5 s into 15";

  // Each showing needs its own load. Clearing the list lets the last comparison cover the second
  // round alone.
  s.events.clear();
  video->load({}, "unit");
  s.test.seconds(1.0F);
  video->show();
  s.world.time().set_time_scale(0.0F);  // the video plays in unscaled time
  // The video lasts 15 s. After 14.9 s no reward may have come, and 0.2 s more makes 15.1 s, so
  // the reward is pinned between the two.
  s.test.seconds(14.9F);
  EXPECT_TRUE(s.sdk.video_showing());
  EXPECT_EQ(std::count(s.events.begin(), s.events.end(), "rewarded"), 0);
  s.test.seconds(0.2F);
  EXPECT_EQ(s.events.back(), "rewarded");
  EXPECT_TRUE(s.sdk.video_showing()) << "the player closes it";
  s.click("AdRewardVideoClose");
  s.test.frame();
  // Closing after the end adds "closed" and no second reward.
  EXPECT_EQ(s.events, (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
}

TEST(DesktopAdSdkTest, TheWorkerThreadModeHandsAnswersToTheMainThread) {
  Sdk s;
  s.sdk.latency = 0.0F;
  s.sdk.set_worker_thread(true);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> handled_on;
  auto interstitial = s.sdk.create_interstitial("unit");
  interstitial->on_loaded.add([&handled_on](AdObject&, const auto&) { handled_on.push_back(std::this_thread::get_id()); });
  interstitial->load({});
  // The worker answers in its own time; the dispatch of some later frame delivers.
  for (int frame = 0; frame < 500 && handled_on.empty(); ++frame) {
    s.test.frame();
    // The worker runs in real time, which test frames don't use up, so each round gives it a
    // millisecond. The limit of 500 rounds makes a lost answer fail the check below instead of
    // hanging the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(handled_on.size(), 1U);
  EXPECT_EQ(handled_on[0], main);
  EXPECT_NE(s.sdk.answer_thread(), main);
  EXPECT_TRUE(interstitial->is_loaded());
}

// Waiting for the worker, as headless runs do, its answers arrive at the very frame they arrive
// at without it, run after run, however the threads are scheduled.
TEST(DesktopAdSdkTest, WaitingForTheWorkerDeliversAtTheFrameTheClockGives) {
  // Returns how many frames pass before the first event, or 100 if none comes. The latency of 0.1
  // s is about five frames of 0.02 s.
  const auto frames_to_load = [](bool worker) {
    Sdk s;
    s.sdk.latency = 0.1F;
    if (worker) {
      s.sdk.set_worker_thread(true);
      s.sdk.set_wait_for_worker(true);
    }
    auto interstitial = s.sdk.create_interstitial("unit");
    s.watch(*interstitial);
    interstitial->load({});
    int frames = 0;
    for (; frames < 100 && s.events.empty(); ++frames) s.test.frame();
    return frames;
  };
  const int expected = frames_to_load(false);
  // Without this, two modes that both never load would agree on 100 and pass.
  ASSERT_LT(expected, 100);
  for (int run = 0; run < 50; ++run) EXPECT_EQ(frames_to_load(true), expected) << "run " << run;
}

TEST(DesktopAdSdkTest, ScriptCommandsAreCheckedAndApplied) {
  const engine::ScriptCommand ad = DesktopAdSdk::script_command();
  // check sees only the words after "ad" and returns an error for a bad line, while run_command
  // below takes the whole line.
  for (const char* bad : {"", "fill", "fill boat", "latency -1", "latency soon", "worker maybe", "watch now", "dance"}) {
    EXPECT_TRUE(ad.check(bad).has_value()) << bad;
  }
  Sdk s;
  // The message is the rest of the line, spaces included, and an empty result means the command
  // was applied.
  EXPECT_FALSE(s.sdk.run_command("ad fail banner Network error"));
  EXPECT_FALSE(s.sdk.run_command("ad silent video"));
  EXPECT_FALSE(s.sdk.run_command("ad latency 2"));
  EXPECT_EQ(s.sdk.behaviour(DesktopAdSdk::Kind::banner).answer, DesktopAdSdk::Answer::fail);
  EXPECT_EQ(s.sdk.behaviour(DesktopAdSdk::Kind::banner).message, "Network error");
  EXPECT_EQ(s.sdk.behaviour(DesktopAdSdk::Kind::video).answer, DesktopAdSdk::Answer::silent);
  EXPECT_EQ(s.sdk.behaviour(DesktopAdSdk::Kind::interstitial).answer, DesktopAdSdk::Answer::fill);
  EXPECT_FLOAT_EQ(s.sdk.latency, 2.0F);
  // Without a message a failure falls back to "No fill", and "all" reaches the interstitial, which
  // no earlier command had touched.
  EXPECT_FALSE(s.sdk.run_command("ad fail all"));
  EXPECT_EQ(s.sdk.behaviour(DesktopAdSdk::Kind::interstitial).message, "No fill");
}

}  // namespace
