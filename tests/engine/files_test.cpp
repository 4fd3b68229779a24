/*
 * Checks the file helpers on real files in a temporary folder: listing, modification times, capped
 * reading and atomic replacement. Failures are expected as empty results or false, not as
 * exceptions.
 */
#include "engine/io/files.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string read_text(const fs::path& file) {
  const auto bytes = read_file(file, 1U << 20U);
  // The marker keeps a failed read apart from an empty file.
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(FilesTest, ListsOnlyTheRegularFilesOfTheFolderItself) {
  support::TempDir dir("rotorcity-files");
  write_text(dir / "b.png", "b");
  write_text(dir / "a.png", "a");
  fs::create_directory(dir / "sub");
  write_text(dir / "sub" / "c.png", "c");
  // The link points to a regular file and is still left out, so the listing judges the entry
  // itself, not its target.
  fs::create_symlink(dir / "a.png", dir / "link.png");
  const std::vector<fs::path> files = list_files(dir.path());
  ASSERT_EQ(files.size(), 2U);
  // Written as b then a but listed as a then b: the result is sorted.
  EXPECT_EQ(files[0].filename(), "a.png");
  EXPECT_EQ(files[1].filename(), "b.png");
  EXPECT_TRUE(list_files(dir / "missing").empty());
}

TEST(FilesTest, LastWriteTimesAreUtcToTheSecond) {
  support::TempDir dir("rotorcity-files");
  write_text(dir / "f", "x");
  const UtcTime when = std::chrono::system_clock::from_time_t(1'700'000'000) + 250ms;
  ASSERT_TRUE(set_last_write_time_utc(dir / "f", when));
  // An exact comparison, so the extra 250 ms must survive the round trip as well.
  EXPECT_EQ(last_write_time_utc(dir / "f"), when);
  EXPECT_FALSE(last_write_time_utc(dir / "missing"));
  EXPECT_FALSE(set_last_write_time_utc(dir / "missing", when));
}

TEST(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  support::TempDir dir("rotorcity-files");
  Log log;
  write_text(dir / "f.png", "old content");
  const std::string fresh = "new";
  // The new content is shorter than the old, so writing over the file in place without cutting it
  // would leave an old tail behind.
  ASSERT_TRUE(write_file_atomic(dir / "f.png", std::span(reinterpret_cast<const std::uint8_t*>(fresh.data()), fresh.size()), log));
  EXPECT_EQ(read_text(dir / "f.png"), "new");
  // A leftover temporary file would be listed here as a second entry.
  EXPECT_EQ(list_files(dir.path()).size(), 1U);
  // A folder that does not exist: one line, nothing written.
  EXPECT_FALSE(write_file_atomic(dir / "missing" / "f.png", {}, log));
  EXPECT_TRUE(log.contains_part("file: cannot write"));
  // The file has three bytes: one over the cap makes the read fail rather than return the first
  // two.
  EXPECT_FALSE(read_file(dir / "f.png", 2));
}

}  // namespace
}  // namespace engine
