// The promotion client against a server that answers badly or with hostile content: nothing
// crashes, memory stays bounded by the size caps, no file lands outside the cache folder, and
// each fault gives one log line.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/http_server.h"
#include "support/png.h"
#include "support/promo_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using support::FeedEntry;
using support::PromoRun;

// Every file under the data folder, relative to it.
std::vector<std::string> all_files(const fs::path& root) {
  // generic_string() uses forward slashes on every platform, which the prefix checks below depend
  // on. Directories are skipped, so an empty cache folder does not appear.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), root).generic_string());
  }
  return out;
}

// Accepts names starting with "progress.sqlite", which covers side files of the store, and files
// directly inside the cache folder; anything else fails.
bool only_store_and_cache(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    if (f.rfind("progress.sqlite", 0) != 0 && f.rfind("banner_cache/", 0) != 0) return false;
    // 13 is the length of "banner_cache/", so the search finds a second slash:
    // "banner_cache/good_3.png" passes and "banner_cache/a/b.png" does not.
    if (f.rfind("banner_cache/", 0) == 0 && f.find('/', 13) != std::string::npos) return false;
  }
  return true;
}

class TuvikHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.serve("/good.png", support::solid_png(2, 2, {9, 9, 9, 255}));
    // 8000 x 8000 is 64 million pixels, 256 million bytes at four per pixel, from a small file; a
    // cap on the download size alone would not stop it.
    server.serve("/huge.png", support::png_declaring(8000, 8000, 60 * 1024));
    // The same SVG under two names: as .png it passes the name check and has to be caught by its
    // content, as .svg its name is already refused.
    server.serve("/vector.png", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "image/svg+xml");
    server.serve("/vector.svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "image/svg+xml");
    // The address asked for is plain http; the file address appears only in the redirect.
    server.redirect("/to-file.png", "file:///etc/hostname.png");
    server.stall("/stall");
    // The variants ending in .png have a name the cache accepts, so the request is really made and
    // the transfer itself is what fails.
    server.stall("/stall.png");
    server.endless("/endless");
    server.endless("/endless.png");
  }

  // One screen whose banner is `imgurl`, fetched by both sets.
  std::string one_banner(const std::string& imgurl) {
    return support::feed_json({{"11", "market://details?id=com.tolvane.x", imgurl}});
  }

  // Runs a manager on `feed_path` until both sets are done or have given up.
  void run_feed(PromoRun& run, const std::string& feed_path) {
    // Address and limit are set before the first frame, so the first fetch already uses them.
    run.manager->Tuvik_AdURL = server.url(feed_path);
    run.manager->Backscreen_AdLimit = 1;
    // The result is not checked here; callers test for readiness themselves. The frames after it
    // let the slots pick up their textures.
    run.until([&] { return run.manager->Main_TuvikReady() && run.manager->Backscreen_TuvikReady(); });
    run.frames(2);
  }

  support::HttpServer server;
};

TEST_F(TuvikHostileTest, BadFeedsLeaveTheSetsEmptyWithOneLineEach) {
  // Cut off in the middle of an object, as an interrupted answer would be.
  server.serve("/broken.json", std::string("{\"slots\": [ {\"slotid\": "), "application/json");
  server.serve("/wrong-type.json", std::string(R"({"slots": [{"slotid": 11, "adurl": "a=b", "imgurl": "x.png"}]})"));
  server.serve("/missing-field.json", std::string(R"({"slots": [{"slotid": "11", "imgurl": "x.png"}]})"));
  server.serve("/no-screen.json", std::string(R"({"slots": [{"slotid": "a1", "adurl": "a=b", "imgurl": "x.png"}]})"));
  server.serve("/not-object.json", std::string(R"(["slots"])"));
  const struct {
    const char* path;
    const char* line_part;
  } cases[] = {
      {"/stall", "feed request failed: \"Operation timed out"},
      {"/endless", "feed request failed: \"response larger than"},
      {"/missing.json", "feed request failed: \"HTTP 404\""},
      {"/broken.json", "feed rejected: not JSON"},
      {"/wrong-type.json", "feed rejected: slots[0].slotid: expected a string"},
      {"/missing-field.json", "feed rejected: slots[0].adurl: missing"},
      {"/no-screen.json", "feed rejected: slots[0].slotid: expected a screen digit"},
      {"/not-object.json", "feed rejected: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new folder and run per case, so log counts start from zero and no cached file carries
    // over.
    support::TempDir data("rotorcity-hostile");
    PromoRun run(data.path());
    Tuvik_Handler& slot = run.slot("Slot", 1);
    run.manager->Tuvik_AdURL = server.url(c.path);
    // Two lines, because the main and the backscreen set each fetch the feed and each report the
    // fault.
    ASSERT_TRUE(run.until([&] { return run.lines_with(c.line_part) == 2; }));
    run.frames(3);
    // Three frames later there is still one line per set, so the fault is not logged again on each
    // frame.
    EXPECT_EQ(run.lines_with("Tuvik main feed"), 1);
    EXPECT_EQ(run.lines_with("Tuvik backscreen feed"), 1);
    EXPECT_FALSE(run.manager->Main_TuvikReady());
    EXPECT_TRUE(support::slot_pixel(slot).empty());
    EXPECT_EQ(slot.TextureTuvik()->color.w, 0.0F);
  }
}

// Screens listed in the wrong order break the main set's grouping; the backscreen set does not
// care about screens.
TEST_F(TuvikHostileTest, AReorderedFeedIsRefusedForTheMainSetOnly) {
  // In feed order the highest screen comes first; here 1 is followed by 2, so the entry at index 1
  // is the one named in the error.
  server.serve("/reordered.json",
               support::feed_json({{"11", "market://details?id=com.tolvane.a", server.url("/good.png")},
                                   {"21", "market://details?id=com.tolvane.b", server.url("/good.png")}}));
  support::TempDir data("rotorcity-hostile");
  PromoRun run(data.path());
  run.manager->Tuvik_AdURL = server.url("/reordered.json");
  const std::string line = "Tuvik main feed rejected: slots[1].slotid: screen 2 out of order";
  // The sets finish independently, so both outcomes are awaited.
  ASSERT_TRUE(run.until([&] { return run.manager->Backscreen_TuvikReady() && run.lines_with(line) == 1; }));
  run.frames(3);
  EXPECT_EQ(run.lines_with("Tuvik main feed"), 1);
  EXPECT_FALSE(run.manager->Main_TuvikReady());
  // Both entries are kept, although they share one image.
  EXPECT_EQ(run.manager->Backscreen_BannerTextures.size(), 2U);
}

TEST_F(TuvikHostileTest, HostileImagesAreRefusedAndNeverWritten) {
  // The expected text shows which stage stops each image: its name, its address scheme, the
  // transfer or the content. The cap of 4194304 bytes is 4 x 1024 x 1024.
  const struct {
    const char* name;
    std::string imgurl;
    const char* line_part;
  } cases[] = {
      {"huge declared size", server.url("/huge.png"), "image of 8000 x 8000 is larger than 2048 x 2048"},
      {"SVG served as PNG", server.url("/vector.png"), "not a PNG or JPEG image"},
      {"SVG by name", server.url("/vector.svg"), "not a .png, .jpg or .jpeg file name"},
      {"file address", "file:///etc/hostname.png", "only http and https addresses are fetched"},
      {"redirect to a file", server.url("/to-file.png"), "Tuvik image request failed"},
      {"stalled image", server.url("/stall.png"), "Operation timed out"},
      {"endless image", server.url("/endless.png"), "response larger than 4194304 bytes"},
      {"dot dot", server.url("/.."), "no file name"},
      {"dot dot and separators", server.url("/..\\..\\evil.png"), "file name with a separator"},
      {"control character", server.url("/a\x01.png"), "file name with a control character"},
      {"over-long name", server.url("/" + std::string(200, 'n') + ".png"), "file name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir data("rotorcity-hostile");
    // The position in the table gives each case its own feed path on the shared server.
    const std::string feed = std::string("/feed-") + std::to_string(&c - cases) + ".json";
    server.serve(feed, one_banner(c.imgurl), "application/json");
    PromoRun run(data.path());
    Tuvik_Handler& slot = run.slot("Slot", 1);
    run_feed(run, feed);
    // A refused image counts as dealt with, so the set becomes ready without it; otherwise one bad
    // banner would hold up the whole set.
    EXPECT_TRUE(run.manager->Main_TuvikReady());
    EXPECT_TRUE(support::slot_pixel(slot).empty());
    // Both sets ask for the image, and each refusal is one line.
    EXPECT_EQ(run.lines_with(c.line_part), 2);
    // The total for all image messages is also two, so no second message accompanies the expected
    // one.
    EXPECT_EQ(run.lines_with("Tuvik image"), 2);
    const std::vector<std::string> files = all_files(data.path());
    EXPECT_TRUE(only_store_and_cache(files));
    // Stricter than the check above: the cache folder may hold no file at all, not even a partial
    // one.
    EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const std::string& f) { return f.rfind("banner_cache/", 0) == 0; }));
  }
}

// A path that climbs out of its folder still names a file inside the cache folder.
TEST_F(TuvikHostileTest, ClimbingPathsStayInsideTheCacheFolder) {
  support::TempDir data("rotorcity-hostile");
  // Only the last path segment and the stamp make the cache name: "good.png" with "?3" becomes
  // good_3.png, and the ".." parts play no role in it.
  server.serve("/climb.json", one_banner(server.url("/a/../../good.png?3")), "application/json");
  PromoRun run(data.path());
  Tuvik_Handler& slot = run.slot("Slot", 1);
  run_feed(run, "/climb.json");
  // The pixel shows that the image was fetched and displayed, so the file check below does not
  // pass merely because nothing was downloaded.
  EXPECT_EQ(support::slot_pixel(slot), (std::vector<int>{9, 9, 9, 255}));
  const std::vector<std::string> files = all_files(data.path());
  EXPECT_TRUE(only_store_and_cache(files));
  EXPECT_TRUE(fs::exists(data.path() / "banner_cache" / "good_3.png"));
}

}  // namespace
