// The testbed's table: every row joins the build list in its order, and every script or test a
// row names as its driver exists, so the table cannot drift from the tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/scenes.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/test_world.h"
#include "testbed/testbed.h"

namespace {

TEST(TestbedTest, EveryRowJoinsTheBuildListInTableOrder) {
  support::TestWorld t;
  ASSERT_TRUE(testbed::register_testbed_scenes(t.world.scenes(), support::assets_dir()).ok());
  const auto rows = testbed::testbed_scenes();
  ASSERT_EQ(t.world.scenes().count(), static_cast<int>(rows.size()));
  EXPECT_EQ(rows.front().name, "AdTest");
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    EXPECT_EQ(t.world.scenes().name_at(i), rows[static_cast<std::size_t>(i)].name);
    EXPECT_FALSE(rows[static_cast<std::size_t>(i)].shows.empty());
  }
}

TEST(TestbedTest, EveryDriverARowNamesExists) {
  for (const testbed::TestbedScene& row : testbed::testbed_scenes()) {
    std::istringstream words{std::string(row.driven_by)};
    int files = 0;
    for (std::string word; words >> word;) {
      if (word.front() == '(') word.erase(0, 1);
      while (!word.empty() && (word.back() == ',' || word.back() == ')')) word.pop_back();
      if (word.find('/') == std::string::npos) continue;
      ++files;
      EXPECT_TRUE(std::filesystem::exists(support::source_dir() / word)) << row.name << ": " << word;
    }
    EXPECT_GT(files, 0) << row.name << " names no script or test";
  }
}

// The rows read their files when their scene is entered, not when they join the list.
TEST(TestbedTest, AnEmptyAssetsFolderStopsARowOnlyWhenItsSceneIsEntered) {
  support::TempDir empty;
  support::TestWorld t;
  ASSERT_TRUE(testbed::register_testbed_scenes(t.world.scenes(), empty.path()).ok());
  ASSERT_EQ(t.world.scenes().count(), static_cast<int>(testbed::testbed_scenes().size()));
  const auto entered = t.world.scenes().load_now(t.world.scenes().index_of("AdTest"));
  ASSERT_FALSE(entered.ok());
  EXPECT_NE(entered.error().find("ads.json"), std::string::npos) << entered.error();
  EXPECT_EQ(t.world.scenes().active_index(), -1);
  EXPECT_TRUE(t.world.scenes().load_now(t.world.scenes().index_of("Test")).ok()) << "a row that reads nothing";
}

}  // namespace
