/*
 * Checks which folder is chosen for the game's data and how ensure_dir creates it. An explicit
 * path comes first, then XDG_DATA_HOME, then HOME. The environment belongs to the whole process,
 * so each test sets its variables through scoped EnvOverride objects.
 */
#include "engine/io/data_dir.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/env.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, OverrideWinsOverTheEnvironment) {
  const support::EnvOverride xdg("XDG_DATA_HOME", "/xdg");
  // The explicit path is returned as it is, without the rotorcity folder that the other two
  // sources get.
  EXPECT_EQ(resolve_data_dir(fs::path("/my/data")), fs::path("/my/data"));
}

TEST(DataDir, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    fs::path expected;
  };
  // Only an absolute XDG_DATA_HOME counts; unset (null), empty and relative values all lead to the
  // folder under HOME.
  const std::vector<Case> cases = {
      {"/xdg/data", "/xdg/data/rotorcity"},
      {nullptr, "/home/pilot/.local/share/rotorcity"},
      {"", "/home/pilot/.local/share/rotorcity"},
      {"relative/data", "/home/pilot/.local/share/rotorcity"},
  };
  const support::EnvOverride home("HOME", "/home/pilot");
  for (const Case& c : cases) {
    const support::EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(resolve_data_dir(std::nullopt), c.expected) << (c.xdg != nullptr ? c.xdg : "unset");
  }
}

TEST(DataDir, EnsureDirCreatesPrivateParentsAndReportsAFileInTheWay) {
  const support::TempDir tmp{"rotorcity-data-dir"};
  Log log;
  const fs::path nested = tmp.path() / "a" / "b" / "rotorcity";

  EXPECT_TRUE(ensure_dir(nested, log));
  EXPECT_TRUE(fs::is_directory(nested));
  // The mask leaves out the set-id and sticky bits, so the comparison is about read, write and
  // execute alone.
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(tmp.path() / "a").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(ensure_dir(nested, log));
  EXPECT_TRUE(log.lines().empty());

  // A plain file blocks the way first as a parent, then as the target itself; each failure logs
  // one line.
  std::ofstream(tmp.path() / "file") << "x";
  EXPECT_FALSE(ensure_dir(tmp.path() / "file" / "sub", log));
  EXPECT_FALSE(ensure_dir(tmp.path() / "file", log));
  ASSERT_EQ(log.lines().size(), 2U);
  EXPECT_TRUE(log.contains_part((tmp.path() / "file").string()));
}

}  // namespace
}  // namespace engine
