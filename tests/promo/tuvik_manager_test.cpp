/*
 * Tests the promo manager from feed request to finished banner sets, mostly against a local HTTP
 * server whose request counts show what came from the network and what from memory or disk. A run
 * is configured before its first frames, then driven until its sets are ready, and the selected
 * links, slot pixels, stored rotation and cache files are compared. The rotation and the cache
 * live in the data folder, so runs that share a folder continue one another, while tests that need
 * a blank start make their own folder. The last tests call the manager without any server.
 */
#include "promo/tuvik_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/io/store.h"
#include "support/http_server.h"
#include "support/png.h"
#include "support/promo_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using support::FeedEntry;
using support::PromoRun;
using support::Rgba;

// The four colours differ from one another, so one pixel is enough to tell which banner a slot
// shows.
constexpr Rgba kA{200, 0, 0, 255};
constexpr Rgba kB{0, 200, 0, 255};
constexpr Rgba kC{0, 0, 200, 255};
constexpr Rgba kD{200, 200, 0, 255};

std::vector<int> rgba(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// Returns a set, so comparisons don't depend on the order in which the directory lists its files.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::path& f : engine::list_files(dir)) names.insert(f.filename().string());
  return names;
}

// In feed order: screen 2 slots a, b, then screen 1 slots c, d (the feed lists the highest
// screen first). Each banner has its own colour, served as a PNG.
class TuvikManagerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    serve_images();
    server.serve("/ad/1.json", support::feed_json(feed()), "application/json");
  }
  void serve_images() {
    // The image path is registered without a query, so requests for c.png?1 and c.png?2 are both
    // counted under /img/c.png.
    for (const auto& [name, colour] : std::vector<std::pair<std::string, Rgba>>{{"a", kA}, {"b", kB}, {"c", kC}, {"d", kD}}) {
      server.serve("/img/" + name + ".png", support::solid_png(4, 2, colour));
    }
  }
  // The number after the question mark is the image's time stamp, which also ends up in the cache
  // file name: c.png?1 is stored as c_1.png. Raising stamp_of_c makes c alone look changed.
  std::vector<FeedEntry> feed(int stamp_of_c = 1) {
    return {{"2a", "market://details?id=com.tolvane.a", server.url("/img/a.png?1")},
            {"2b", "market://details?id=com.tolvane.b", server.url("/img/b.png?1")},
            {"1c", "market://details?id=com.tolvane.c", server.url("/img/c.png?" + std::to_string(stamp_of_c))},
            {"1d", "market://details?id=com.tolvane.d", server.url("/img/d.png?1")}};
  }
  // A manager that rotates screens 1 and 2 and loads all four backscreen banners.
  void configure(PromoRun& run) {
    // Must run before the first frames of a run, and again after next_manager(), because these
    // settings belong to the manager object.
    run.manager->Tuvik_AdURL = server.url("/ad/1.json");
    run.manager->isAd1 = true;
    run.manager->isAd2 = true;
    run.manager->Backscreen_AdLimit = 4;
  }
  // Sums over the four images, so one comparison shows whether any image was fetched since an
  // earlier reading.
  int image_requests() const {
    return server.requests("/img/a.png") + server.requests("/img/b.png") + server.requests("/img/c.png") +
           server.requests("/img/d.png");
  }
  fs::path cache() const { return data.path() / "banner_cache"; }

  // Declared before the data folder and outside the runs, so it outlives each PromoRun that a test
  // body creates.
  support::HttpServer server;
  support::TempDir data{"rotorcity-promo"};
};

TEST_F(TuvikManagerServerTest, SlotsShowTheServedBannersAndGRotatesWithoutRefetching) {
  PromoRun run(data.path());
  configure(run);
  Tuvik_Handler& screen1 = run.slot("Screen1Slot", 1);
  Tuvik_Handler& screen2 = run.slot("Screen2Slot", 2);
  run.until_ready();

  // First fetch: the entry at index 1 of each block (c for screen 1, a for screen 2).
  EXPECT_EQ(support::slot_pixel(screen1), rgba(kC));
  EXPECT_EQ(support::slot_pixel(screen2), rgba(kA));
  // The store keeps the index that was shown, and its keys count screens from 0: Tuvik_ADSlot_0
  // belongs to screen 1.
  EXPECT_EQ(run.world.store().get_int("Tuvik_ADSlot_0", -1), 1);
  EXPECT_EQ(run.world.store().get_int("Tuvik_ADSlot_1", -1), 1);
  // The cache holds four files although the main set shows two banners, because the backscreen set
  // loads the other two as well.
  EXPECT_EQ(files_in(cache()), (std::set<std::string>{"a_1.png", "b_1.png", "c_1.png", "d_1.png"}));
  EXPECT_EQ(server.requests("/ad/1.json"), 1) << "one request for both sets on the same address";
  // Each image once, though both sets load it.
  const int images = image_requests();
  EXPECT_EQ(images, 4);

  // G re-selects from the kept feed and the images in memory: index 0 now (d and b).
  run.press_g();
  // Readiness drops when the refill starts and returns when it is done. The two frames after it
  // let the slots pick up their new textures.
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  run.frames(2);
  EXPECT_EQ(support::slot_pixel(screen1), rgba(kD));
  EXPECT_EQ(support::slot_pixel(screen2), rgba(kB));
  EXPECT_EQ(server.requests("/ad/1.json"), 1);
  EXPECT_EQ(image_requests(), images);
  // The link has to move together with the picture, or a press would open the game of the previous
  // banner.
  EXPECT_EQ(run.manager->GetAdURL(1, false), "market://details?id=com.tolvane.d");

  // And back to index 1.
  run.press_g();
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  run.frames(2);
  EXPECT_EQ(support::slot_pixel(screen1), rgba(kC));

  // A second reset while a fetch runs is ignored: one refill, one step of the rotation.
  const int refills = run.manager->MainRefills();
  run.manager->ResetMainBanners();
  // Confirms that the fetch is still running, without which the second reset would not test the
  // overlap.
  ASSERT_FALSE(run.manager->Main_TuvikReady());
  run.manager->ResetMainBanners();
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  run.frames(2);
  EXPECT_EQ(run.manager->MainRefills(), refills + 1);
  // Two screens give two entries. A refill that appended to the old lists, or ran twice, would
  // leave more.
  EXPECT_EQ(run.manager->Main_BannerURLs.size(), 2U);
  EXPECT_EQ(run.manager->Main_BannerTextures.size(), 2U);
  EXPECT_EQ(support::slot_pixel(screen1), rgba(kD));
}

// The next scene's manager takes the run's feed and asks for nothing again; a feed that failed is
// asked for again by the next manager.
TEST_F(TuvikManagerServerTest, AFeedIsRequestedOncePerRunAndAddress) {
  PromoRun run(data.path());
  configure(run);
  // The server has nothing at this address, so the backscreen feed fails while the main feed
  // succeeds.
  run.manager->Tuvik_AdURL_Backscreen = server.url("/ad/gone.json");
  // The backscreen set can't become ready here, so the wait ends on its failure line in the log
  // together with the main set.
  EXPECT_TRUE(run.until([&] {
    return run.manager->Main_TuvikReady() && run.lines_with("Tuvik backscreen feed request failed") == 1;
  }));
  EXPECT_EQ(server.requests("/ad/1.json"), 1);
  EXPECT_EQ(server.requests("/ad/gone.json"), 1);
  EXPECT_FALSE(run.manager->Backscreen_TuvikReady());
  for (int scene = 0; scene < 2; ++scene) {
    // The new manager starts unconfigured. configure() doesn't set a backscreen address, so these
    // two scenes don't touch the failing one and its count stays at 1.
    run.next_manager();
    configure(run);
    run.until_ready();
    EXPECT_EQ(run.manager->Main_BannerURLs.size(), 2U);
  }
  EXPECT_EQ(server.requests("/ad/1.json"), 1) << "kept for the run";
  EXPECT_EQ(server.requests("/ad/gone.json"), 1) << "only the first manager asked for it";
  run.next_manager();
  configure(run);
  run.manager->Tuvik_AdURL_Backscreen = server.url("/ad/gone.json");
  // The log carries over from the first manager, so the second failure brings the count to 2, not
  // 1.
  EXPECT_TRUE(run.until([&] { return run.lines_with("Tuvik backscreen feed request failed") == 2; }));
  EXPECT_EQ(server.requests("/ad/gone.json"), 2) << "a failed feed is asked for again";
}

// The backscreen order is a shuffle drawn from the world's seeded random: the same seed, the same
// order, run after run.
TEST_F(TuvikManagerServerTest, TheBackscreenOrderFollowsTheWorldsSeed) {
  std::map<std::uint32_t, std::vector<std::string>> orders;
  std::set<std::vector<std::string>> distinct;
  // Each seed comes twice in a row: the first pass records its order, the second must reproduce
  // it.
  for (const std::uint32_t seed : {7U, 7U, 99U, 99U, 12345U, 12345U, 3U, 3U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PromoRun run(data.path());
    configure(run);
    // Seeded before any frame runs, because the shuffle takes its numbers from this generator
    // while the set is being filled.
    run.world.seed_random(seed);
    run.until_ready();
    const std::vector<std::string>& order = run.manager->Backscreen_BannerURLs;
    // Fatal, because two empty orders would compare equal and the test would pass without having
    // seen a shuffle.
    ASSERT_EQ(order.size(), 4U);
    if (const auto first = orders.find(seed); first != orders.end()) {
      EXPECT_EQ(order, first->second);
    } else {
      orders[seed] = order;
    }
    distinct.insert(order);
  }
  // Four seeds are tried, and an order that ignored the seed would leave exactly one entry in the
  // set.
  EXPECT_GT(distinct.size(), 1U) << "shuffled, not a fixed order";
}

// With isAd1 off, screen 1's index is read but not written back. Nothing is stored, so both
// fetches show index 1, which is c. Screen 2 keeps its flag: it shows a at index 1, stores that,
// and has moved on to b at index 0 after G.
TEST_F(TuvikManagerServerTest, WithoutTheFlagEveryFetchShowsTheEntryAfterTheStoredOne) {
  PromoRun run(data.path());
  configure(run);
  run.manager->isAd1 = false;
  run.until_ready();
  run.press_g();
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  EXPECT_EQ(run.manager->Main_BannerURLs[0], "market://details?id=com.tolvane.c");
  EXPECT_EQ(run.manager->Main_BannerURLs[1], "market://details?id=com.tolvane.b");
  // The missing key is the cause of the repeat: a stored index would have moved screen 1 on to d.
  EXPECT_FALSE(run.world.store().has_key("Tuvik_ADSlot_0"));
}

// Each screen's flag stores that screen's rotation and no other, the fifth too.
TEST_F(TuvikManagerServerTest, EachScreensFlagStoresItsOwnRotation) {
  // Ten entries, screens 5 down to 1 with two each, in the same highest-first order as the shared
  // feed.
  std::vector<FeedEntry> five;
  for (int screen = 5; screen >= 1; --screen) {
    for (const char* name : {"a", "b"}) {
      five.push_back({std::to_string(screen) + name, "market://details?id=com.tolvane." + std::to_string(screen) + name,
                      server.url(std::string("/img/") + name + ".png?1")});
    }
  }
  server.serve("/ad/5.json", support::feed_json(five), "application/json");
  // Pointers to members let the loop pick a flag by number. Entry 0 is isAd1, which matches key
  // Tuvik_ADSlot_0, so the same number serves for flag and key.
  bool Tuvik_Manager::*const flags[] = {&Tuvik_Manager::isAd1, &Tuvik_Manager::isAd2, &Tuvik_Manager::isAd3,
                                        &Tuvik_Manager::isAd4, &Tuvik_Manager::isAd5};
  for (int flagged = 0; flagged < 5; ++flagged) {
    SCOPED_TRACE("isAd" + std::to_string(flagged + 1));
    // A new folder for each flag, since keys stored by an earlier pass would otherwise still be
    // there.
    support::TempDir folder("rotorcity-promo");
    PromoRun run(folder.path());
    run.manager->Tuvik_AdURL = server.url("/ad/5.json");
    run.manager->*flags[flagged] = true;
    run.until_ready();
    ASSERT_EQ(run.manager->Main_BannerURLs.size(), 5U);
    for (int screen = 0; screen < 5; ++screen) {
      // Checks the four unflagged screens as well, so a flag wired to the wrong screen fails
      // twice: once for the missing key and once for the extra one.
      EXPECT_EQ(run.world.store().has_key("Tuvik_ADSlot_" + std::to_string(screen)), screen == flagged) << screen;
    }
  }
}

// Screen 1 has indices 0 (d) and 1 (c), and a fetch shows the one after the stored index. A stored
// 7 acts as 1, so the next is 0 and d is shown. A stored -3 acts as 0, so the next is 1 and c is
// shown.
TEST_F(TuvikManagerServerTest, StoredRotationOutOfRangeIsClamped) {
  const struct {
    int stored;
    const char* shown;
  } cases[] = {{7, "com.tolvane.d"}, {-3, "com.tolvane.c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    support::TempDir folder("rotorcity-promo");
    PromoRun run(folder.path());
    configure(run);
    // Written before the first frame, so the first fetch already starts from the bad value.
    run.world.store().set_int("Tuvik_ADSlot_0", c.stored);
    run.until_ready();
    EXPECT_NE(run.manager->Main_BannerURLs[0].find(c.shown), std::string::npos) << run.manager->Main_BannerURLs[0];
  }
}

TEST_F(TuvikManagerServerTest, ASecondRunReadsTheCacheAndANewTimeStampFetchesAnew) {
  {
    // The inner block ends this run before the next one opens the same folder.
    PromoRun first(data.path());
    configure(first);
    first.until_ready();
  }
  const int after_first = image_requests();
  // Read from the cache, a file is as good as new: the clean-up keeps what runs still use.
  const engine::UtcTime week_ago = std::chrono::system_clock::now() - std::chrono::hours(7 * 24);
  for (const char* name : {"a_1.png", "b_1.png", "c_1.png", "d_1.png"}) {
    // A week is well inside the cache lifetime, so the files survive the clean-up, yet old enough
    // that a refreshed write time stands out.
    ASSERT_TRUE(engine::set_last_write_time_utc(cache() / name, week_ago));
  }
  {
    PromoRun second(data.path());
    configure(second);
    Tuvik_Handler& screen1 = second.slot("Screen1Slot", 1);
    second.until_ready();
    // An unchanged count means the images came from disk, since this run has a new manager with no
    // images in memory.
    EXPECT_EQ(image_requests(), after_first);
    EXPECT_EQ(support::slot_pixel(screen1), rgba(kD));  // the rotation moved on, from the cache
  }
  for (const char* name : {"a_1.png", "b_1.png", "c_1.png", "d_1.png"}) {
    const std::optional<engine::UtcTime> written = engine::last_write_time_utc(cache() / name);
    ASSERT_TRUE(written);
    // Reading a file must renew its write time, because the clean-up judges age by that time.
    EXPECT_GT(*written, week_ago + std::chrono::hours(24)) << name << " was read from the cache";
  }
  {
    PromoRun uncached(data.path());
    configure(uncached);
    uncached.manager->UseCaching = false;
    uncached.until_ready();
    EXPECT_EQ(image_requests(), after_first + 4) << "without caching every image is fetched again, once";
  }
  const int after_uncached = image_requests();
  // Only c's stamp changes, from 1 to 2, so c is the one image whose cached file no longer matches
  // the feed.
  server.serve("/ad/1.json", support::feed_json(feed(2)), "application/json");
  const int c_before = server.requests("/img/c.png");
  PromoRun third(data.path());
  configure(third);
  third.until_ready();
  EXPECT_GE(server.requests("/img/c.png"), c_before + 1);
  // The right side is the requests for a, b and d before the third run. With 4 images from the
  // first run and 4 from the uncached one, that is 8 in all less 2 for c, so 6. Any new request
  // for one of the three would raise the left side.
  EXPECT_EQ(server.requests("/img/d.png") + server.requests("/img/a.png") + server.requests("/img/b.png"),
            after_uncached - c_before);
  EXPECT_TRUE(fs::exists(cache() / "c_2.png"));
}

// The clean-up removes cache files not used for 30 days, to the second, and nothing else.
TEST_F(TuvikManagerServerTest, CleanUpRemovesOnlyOldCacheFiles) {
  // One fixed instant serves for both the file ages and the manager's clock, so the time the test
  // takes can't push a file over the limit.
  const engine::UtcTime now = std::chrono::system_clock::now();
  fs::create_directories(cache());
  // Writes a one-byte file and sets its write time back by the given age. The lambda returns
  // nothing, as ASSERT_TRUE requires, and a failed assertion leaves just the lambda, not the test.
  const auto make = [&](const fs::path& file, std::chrono::seconds age) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("x", f);
    std::fclose(f);
    ASSERT_TRUE(engine::set_last_write_time_utc(file, now - age));
  };
  using std::chrono::hours;
  const std::chrono::seconds thirty_days = Tuvik_Manager::kCacheLifetime;
  // Exactly at the limit, and expected to go: a file is removed as soon as its age reaches the
  // lifetime. The next file is one hour younger and stays.
  make(cache() / "old_5.png", thirty_days);
  make(cache() / "recent_5.jpg", std::chrono::duration_cast<std::chrono::seconds>(hours(29 * 24 + 23)));
  // Twice the lifetime old but not an image, so age alone must not be enough for removal.
  make(cache() / "notes.txt", thirty_days * 2);
  // Has an image name and is old enough, but lies beside the cache folder, not in it.
  make(data.path() / "old_5.png", thirty_days * 2);
  {
    // The main set alone is not enough for the clean-up.
    PromoRun main_only(data.path());
    configure(main_only);
    // This address isn't served, so the backscreen set stays unready for the whole block.
    main_only.manager->Tuvik_AdURL_Backscreen = server.url("/missing.json");
    main_only.manager->Clock = [now] { return now; };
    ASSERT_TRUE(main_only.until([&] { return main_only.manager->Main_TuvikReady(); }));
    // Extra frames give a clean-up that wrongly started on the main set alone time to show itself.
    main_only.frames(5);
    EXPECT_FALSE(main_only.manager->CacheCleanedThisSession);
    EXPECT_TRUE(fs::exists(cache() / "old_5.png"));
  }
  // Done between the two runs, while neither has the file open. Old as it now is, the store must
  // survive the clean-up.
  ASSERT_TRUE(engine::set_last_write_time_utc(data.path() / "progress.sqlite", now - thirty_days * 2));

  PromoRun run(data.path());
  configure(run);
  run.manager->Clock = [now] { return now; };
  run.until_ready();
  EXPECT_FALSE(fs::exists(cache() / "old_5.png"));
  EXPECT_TRUE(fs::exists(cache() / "recent_5.jpg"));
  EXPECT_TRUE(fs::exists(cache() / "notes.txt"));
  EXPECT_TRUE(fs::exists(data.path() / "old_5.png"));
  EXPECT_TRUE(fs::exists(data.path() / "progress.sqlite"));
  EXPECT_TRUE(run.manager->CacheCleanedThisSession);

  // Once per run: a set ready again after G cleans nothing more.
  make(cache() / "later_5.png", thirty_days * 2);
  run.press_g();
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  EXPECT_TRUE(fs::exists(cache() / "later_5.png"));
}

// A screen whose only game is installed is filled with it on one re-run, a frame later; a screen
// that offers only this game stays empty instead of re-running without end.
TEST_F(TuvikManagerServerTest, InstalledGamesFillAScreenOnceAndThisGameNever) {
  // Screen 3 offers just this game, screen 2 a single other game, and screen 1 a choice of two.
  server.serve("/ad/1.json",
               support::feed_json({{"3x", "market://details?id=com.Tolvane.Wendmoor", server.url("/img/a.png")},
                                   {"2b", "market://details?id=com.tolvane.b", server.url("/img/b.png?1")},
                                   {"1c", "market://details?id=com.tolvane.c", server.url("/img/c.png?1")},
                                   {"1d", "market://details?id=com.tolvane.d", server.url("/img/d.png?1")}}),
               "application/json");
  PromoRun run(data.path());
  configure(run);
  // The key is the package prefix that is asked for, and the value is the comma-separated answer,
  // with its trailing comma.
  run.installed["com.tolvane."] = "com.tolvane.b,com.tolvane.c,";
  Tuvik_Handler& screen3 = run.slot("Screen3Slot", 3);
  run.until_ready();
  // The two lines are one for screen 2 and one for screen 3, as the next checks confirm.
  // Re-running without end would add more. Screen 1 logs nothing because d is not installed.
  EXPECT_EQ(run.lines_with("All games in slot installed (Main) Screen ID: "), 2);
  EXPECT_EQ(run.lines_with("All games in slot installed (Main) Screen ID: 2"), 1);
  EXPECT_EQ(run.lines_with("All games in slot installed (Main) Screen ID: 3"), 1);
  ASSERT_EQ(run.manager->Main_BannerURLs.size(), 3U);
  EXPECT_EQ(run.manager->Main_BannerURLs[0], "market://details?id=com.tolvane.d");  // c is installed
  EXPECT_EQ(run.manager->Main_BannerURLs[1], "market://details?id=com.tolvane.b");  // installed, but alone
  // The empty link holds screen 3's place, so a screen's position in the list stays its number
  // minus one.
  EXPECT_EQ(run.manager->Main_BannerURLs[2], "");
  EXPECT_TRUE(support::slot_pixel(screen3).empty());
  EXPECT_EQ(run.manager->InstalledApps(), (std::vector<std::string>{"com.tolvane.b", "com.tolvane.c"}));
  // The backscreen set knows no BundleID test: this game may be a backscreen banner.
  EXPECT_NE(std::find(run.manager->Backscreen_BannerURLs.begin(), run.manager->Backscreen_BannerURLs.end(),
                      "market://details?id=com.Tolvane.Wendmoor"),
            run.manager->Backscreen_BannerURLs.end());
}

// The backscreen set leaves installed games out while enough others fill it to its limit, and
// tops up with installed ones, once, when too few do.
TEST_F(TuvikManagerServerTest, TheBackscreenSetLeavesInstalledGamesOutUnlessTooFewAreLeft) {
  struct Case {
    int limit;
    bool has_installed;
  };
  // b is installed, which leaves three other games. Limits 2 and 3 can be met without b, while
  // limit 4 needs it.
  for (const Case c : {Case{2, false}, Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    support::TempDir folder("rotorcity-promo");
    PromoRun run(folder.path());
    configure(run);
    run.manager->Backscreen_AdLimit = c.limit;
    run.installed["com.tolvane."] = "com.tolvane.b,";
    run.until_ready();
    const std::vector<std::string>& links = run.manager->Backscreen_BannerURLs;
    const bool b_in = std::find(links.begin(), links.end(), "market://details?id=com.tolvane.b") != links.end();
    EXPECT_EQ(b_in, c.has_installed);
    // Links and textures are counted apart: the links hold the whole selection, the textures stop
    // at the limit. With limit 2 there are 3 links but 2 textures.
    EXPECT_EQ(links.size(), c.has_installed ? 4U : 3U);
    EXPECT_EQ(run.manager->Backscreen_BannerTextures.size(), static_cast<std::size_t>(c.limit));
  }
}

// Cache reads that fail are deleted and fetched from the network, once.
TEST_F(TuvikManagerServerTest, AnUnreadableCacheFileIsFetchedAgainOnce) {
  fs::create_directories(cache());
  // The names carry stamp 1, the stamp in the feed, so the manager takes these files as current
  // and tries to read them.
  for (const char* name : {"a_1.png", "b_1.png", "c_1.png", "d_1.png"}) {
    std::FILE* f = std::fopen((cache() / name).c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
  }
  PromoRun run(data.path());
  configure(run);
  // Only the main set loads images here, so each request counted is the main set's.
  run.manager->Tuvik_AdURL_Backscreen = server.url("/missing.json");
  Tuvik_Handler& screen1 = run.slot("Screen1Slot", 1);
  ASSERT_TRUE(run.until([&] { return run.manager->Main_TuvikReady(); }));
  run.frames(2);
  EXPECT_EQ(support::slot_pixel(screen1), rgba(kC));
  // One request replaces the broken file. More would mean that the fallback repeats, none that the
  // bad file was accepted.
  EXPECT_EQ(server.requests("/img/c.png"), 1);
  // d is screen 1's other entry and isn't selected this time, so its broken file isn't touched
  // either.
  EXPECT_EQ(server.requests("/img/d.png"), 0);
  const auto png = engine::read_file(cache() / "c_1.png", 1U << 20U);
  ASSERT_TRUE(png);
  // The cache file is compared byte for byte with the served image, so the download is stored as
  // it came and not encoded again.
  EXPECT_EQ(*png, support::solid_png(4, 2, kC));
}

// ---- Without a server ----

TEST(TuvikManagerTest, InstalledPackageAnswers) {
  // Names are split at commas, trimmed, and dropped when blank. A lone comma yields no names and
  // logs the length-0 line, while an empty answer yields none without logging it.
  const struct {
    const char* answer;
    std::vector<std::string> apps;
    bool empty_line;
  } cases[] = {
      {"com.tolvane.a,com.tolvane.b,", {"com.tolvane.a", "com.tolvane.b"}, false},
      {",", {}, true},
      {" com.tolvane.a , ,com.tolvane.b ", {"com.tolvane.a", "com.tolvane.b"}, false},
      {"com.tolvane.a", {"com.tolvane.a"}, false},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    support::TempDir folder("rotorcity-promo");
    PromoRun run(folder.path());
    run.installed["com.tolvane."] = c.answer;
    // Called directly, with no frame run first, so the list depends on the answer alone.
    run.manager->UpdateInstalledPackages();
    EXPECT_EQ(run.manager->InstalledApps(), c.apps);
    EXPECT_EQ(run.world.log().contains("Installed package array length was 0"), c.empty_line);
  }
}

TEST(TuvikManagerTest, NeedToDownloadComparesTheStoredTimeStamp) {
  support::TempDir folder("rotorcity-promo");
  PromoRun run(folder.path());
  // The texture is null because the decision rests on address and stamp: the same stamp needs no
  // download, while a different stamp or an unknown address does.
  run.manager->SetCachedTexture("http://h/a.png", 5, nullptr);
  EXPECT_FALSE(run.manager->NeedToDownload("http://h/a.png", 5));
  EXPECT_TRUE(run.manager->NeedToDownload("http://h/a.png", 6));
  EXPECT_TRUE(run.manager->NeedToDownload("http://h/b.png", 5));
}

TEST(TuvikManagerTest, WithoutAFeedAddressNothingIsRequested) {
  support::TempDir folder("rotorcity-promo");
  PromoRun run(folder.path());
  run.frames(5);
  // G asks for a refill, which must not start a download when there is no address to fetch from.
  run.press_g();
  EXPECT_EQ(run.world.downloads().started(), 0U);
  EXPECT_FALSE(run.manager->Main_TuvikReady());
  EXPECT_EQ(Tuvik_Manager::Instance(run.world), run.manager);
}

}  // namespace
