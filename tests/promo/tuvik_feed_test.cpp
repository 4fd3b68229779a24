/*
 * Checks how a promotion feed gets from JSON text to ordered slots, and which file names its
 * images are cached under. read_feed checks each slot by itself, and main_order then takes the
 * result and refuses a sequence of screens it can't use. For images, split_image_address parts an
 * address into base and stamp, and cache_file_name joins the two into a file name or refuses.
 * is_cache_file_name has to recognise the names made that way and no others of the folder's files.
 * The tests share no state.
 */
#include "promo/tuvik_feed.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "promo/tuvik_cache.h"

namespace {

// Writes each slot as screen, label and a space, so slotid "2a" comes back as "2a " and the
// expected strings end in a space.
std::string labels(const Tuvik_Feed& feed) {
  std::string out;
  for (const Tuvik_Entry& e : feed.slots) out += std::to_string(e.screen) + e.label + " ";
  return out;
}

TEST(TuvikFeedTest, MainOrderReversesTheFeedIntoScreenBlocks) {
  // The unknown key "extra" is ignored, so a feed may carry more than is read here.
  const engine::Result<Tuvik_Feed> read = read_feed(R"({"slots": [
    {"slotid": "2a", "adurl": "x?id=com.a", "imgurl": "http://h/a.png", "extra": 1},
    {"slotid": "2b", "adurl": "x?id=com.b", "imgurl": "http://h/b.png"},
    {"slotid": "1c", "adurl": "x?id=com.c", "imgurl": "http://h/c.png"},
    {"slotid": "1d", "adurl": "x?id=com.d", "imgurl": "http://h/d.png"}]})");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(labels(read.value()), "2a 2b 1c 1d ");
  // The whole list is turned round, not just the screens: screen 1 moves to the front, and within
  // each screen the last slot comes first.
  const engine::Result<Tuvik_Feed> main = main_order(read.value());
  ASSERT_TRUE(main) << main.error();
  EXPECT_EQ(labels(main.value()), "1d 1c 2b 2a ");
  // A feed without slots is still a valid one; only a missing or mistyped "slots" is an error.
  EXPECT_TRUE(read_feed(R"({"slots": []})"));
}

TEST(TuvikFeedTest, RefusesFeedsTheRoutinesCannotUse) {
  // Here error is the start of the expected message, which names the place of the fault, such as
  // slots[0].imgurl. A slotid is a screen digit from 1 up followed by a label, so "a" is too short
  // and "0a" has no valid screen.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "not JSON"},
      {"[1]", "expected an object"},
      {R"({"slot": []})", "slots: missing"},
      {R"({"slots": {}})", "slots: expected an array"},
      {R"({"slots": [7]})", "slots[0]: expected an object"},
      {R"({"slots": [{"slotid": "1a", "adurl": "a=b"}]})", "slots[0].imgurl: missing"},
      {R"({"slots": [{"slotid": "1a", "adurl": ["a=b"], "imgurl": "i"}]})", "slots[0].adurl: expected a string"},
      {R"({"slots": [{"slotid": "a", "adurl": "a=b", "imgurl": "i"}]})", "slots[0].slotid: expected at least two"},
      {R"({"slots": [{"slotid": "0a", "adurl": "a=b", "imgurl": "i"}]})", "slots[0].slotid: expected a screen digit"},
      {R"({"slots": [{"slotid": "1a", "adurl": "ab", "imgurl": "i"}]})", "slots[0].adurl: expected an \"=\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const engine::Result<Tuvik_Feed> read = read_feed(c.text);
    EXPECT_FALSE(read);
    // rfind from position 0 can match only at the very start, so this tests for a prefix and
    // leaves the rest of the wording free.
    EXPECT_EQ(read.error().rfind(c.error, 0), 0U) << read.error();
  }
  // Screens must run down to 1 without gaps (in feed order: highest first).
  for (const char* slots : {R"([{"slotid": "21", "adurl": "a=b", "imgurl": "i"}])",
                            R"([{"slotid": "11", "adurl": "a=b", "imgurl": "i"}, {"slotid": "21", "adurl": "a=b", "imgurl": "i"}])",
                            R"([{"slotid": "11", "adurl": "a=b", "imgurl": "i"}, {"slotid": "21", "adurl": "a=b", "imgurl": "i"},
                                {"slotid": "12", "adurl": "a=b", "imgurl": "i"}])"}) {
    SCOPED_TRACE(slots);
    const engine::Result<Tuvik_Feed> read = read_feed(std::string(R"({"slots": )") + slots + "}");
    // These feeds read without error, as each slot is fine alone. main_order refuses them for
    // their sequence: the first never gets down to screen 1, the second climbs from 1 to 2, and
    // the third comes back to 1 after 2.
    ASSERT_TRUE(read);
    EXPECT_FALSE(main_order(read.value()));
  }
}

// The cut is at the equals signs alone, so "&hl" stays in the first result. With a single sign the
// text runs to the end, and with none it is empty.
TEST(TuvikFeedTest, PromotedAppIsTheTextBetweenTheFirstTwoEquals) {
  EXPECT_EQ(promoted_app("market://details?id=com.a.b&hl=en"), "com.a.b&hl");
  EXPECT_EQ(promoted_app("x?id=com.a"), "com.a");
  EXPECT_EQ(promoted_app("none"), "");
}

TEST(TuvikFeedCacheNames, ImageAddressesAndTheirCacheNames) {
  // The base ends at the first question mark, and the stamp is the number between it and the next
  // one, so "?5?9" gives 5. Text, a negative number or one too large for an int gives 0. Splitting
  // never refuses: the gif still yields stamp 3, and it is cache_file_name that turns it down.
  const struct {
    const char* address;
    const char* base;
    int stamp;
    const char* name;  // null: refused
  } cases[] = {
      {"http://h/img/banner.png?17", "http://h/img/banner.png", 17, "banner_17.png"},
      {"http://h/banner.png", "http://h/banner.png", 0, "banner_0.png"},
      {"http://h/banner.JPG?x1", "http://h/banner.JPG", 0, "banner_0.JPG"},
      {"http://h/b.jpeg?5?9", "http://h/b.jpeg", 5, "b_5.jpeg"},
      {"http://h/b.png?-4", "http://h/b.png", 0, "b_0.png"},
      {"http://h/b.png?99999999999", "http://h/b.png", 0, "b_0.png"},
      {"http://h/", "http://h/", 0, nullptr},
      {"http://h/..", "http://h/..", 0, nullptr},
      {"http://h/.", "http://h/.", 0, nullptr},
      {"http://h/a\\..\\b.png", "http://h/a\\..\\b.png", 0, nullptr},
      {"http://h/b.svg", "http://h/b.svg", 0, nullptr},
      {"http://h/.png", "http://h/.png", 0, nullptr},
      {"http://h/b\n.png", "http://h/b\n.png", 0, nullptr},
      {"banner.gif?3", "banner.gif", 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const Tuvik_ImageAddress parts = split_image_address(c.address);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.time_stamp, c.stamp);
    const engine::Result<std::string> name = cache_file_name(parts.base, parts.time_stamp);
    if (c.name == nullptr) {
      EXPECT_FALSE(name);
    } else {
      ASSERT_TRUE(name) << name.error();
      EXPECT_EQ(name.value(), c.name);
      // A name made here but not recognised would be passed over by the clean-up.
      EXPECT_TRUE(is_cache_file_name(name.value()));
    }
  }
  // A length limit applies too: each of these 130 letters is allowed, but the name is too long.
  EXPECT_FALSE(cache_file_name("http://h/" + std::string(130, 'n') + ".png", 1));
}

TEST(TuvikFeedCacheNames, OnlyCacheNamesMayBeCleanedUp) {
  // The stamp follows the last underscore, so "a_b_0.jpg" has the stem "a_b", and the extension
  // may be in capitals.
  for (const char* name : {"banner_17.png", "a_b_0.jpg", "x_1.JPEG"}) EXPECT_TRUE(is_cache_file_name(name)) << name;
  // Each of these misses a part of stem, underscore, digits and image extension, so the progress
  // database can't be taken for a cached image.
  for (const char* name : {"progress.sqlite", "banner.png", "banner_.png", "_5.png", "banner_1a.png", "notes_5.txt",
                           "progress.sqlite.damaged-1"}) {
    EXPECT_FALSE(is_cache_file_name(name)) << name;
  }
}

}  // namespace
