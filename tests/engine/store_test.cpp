#include "engine/io/store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  std::string bytes(ec ? 0 : size, '\0');
  std::ifstream(file, std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file behind the store's back, as a tamperer or another program would.
void run_sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "20260102T030405Z", optionally followed by "-<counter>".
bool is_utc_stamp(std::string_view text) {
  if (text.size() < 16 || !all_digits(text.substr(0, 8)) || text[8] != 'T' ||
      !all_digits(text.substr(9, 6)) || text[15] != 'Z') {
    return false;
  }
  const std::string_view counter = text.substr(16);
  return counter.empty() ||
         (counter.size() > 1 && counter[0] == '-' && all_digits(counter.substr(1)));
}

// The copies set aside for `file`, named "<file>.damaged-<UTC time>".
std::vector<fs::path> damaged_copies(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".damaged-";
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && is_utc_stamp(std::string_view(name).substr(prefix.size()))) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

// Runs `work` in a child process that is then killed, as a crash would.
template <typename Work>
void run_then_kill(Work work) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    work();
    ::raise(SIGKILL);
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

class StoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<Store> open() { return Store::open(file_, log_); }

  support::TempDir dir_{"rotorcity-store"};
  fs::path file_ = dir_ / "progress.sqlite";
  Log log_;
};

TEST_F(StoreTest, RoundTripsValuesAcrossReopenAndReadsDefaultsForMissingKeys) {
  {
    auto store = open();
    ASSERT_TRUE(store->is_persistent());
    EXPECT_EQ(store->get_int("Cash", 100), 100);
    EXPECT_EQ(store->get_int("Cash"), 0);
    EXPECT_FALSE(store->has_key("Cash"));
    store->set_int("Cash", 700);
    store->set_int("Cash", 1300);
    store->set_int("Low", INT_MIN);
    store->set_int("High", INT_MAX);
    store->set_int("Gone", 5);
    store->delete_key("Gone");
  }
  auto store = open();
  EXPECT_EQ(store->get_int("Cash", 100), 1300);
  EXPECT_TRUE(store->has_key("Cash"));
  EXPECT_FALSE(store->has_key("Gone"));
  EXPECT_EQ(store->get_int("Gone", 9), 9);
  EXPECT_EQ(store->all(),
            (std::map<std::string, int>{{"Cash", 1300}, {"High", INT_MAX}, {"Low", INT_MIN}}));
  store->delete_all();
  EXPECT_TRUE(store->all().empty());
  EXPECT_EQ(store->get_int("Cash", 100), 100);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, KeysAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "'; DROP TABLE store; --", "\" OR 1=1 --", "Robert'); DELETE FROM store;--",
      "?1", "%", "_", "Game Won", "game won", "", std::string("nul\0inside", 10), "Ünïcödé"};
  auto store = open();
  std::map<std::string, int> expected;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    store->set_int(keys[i], static_cast<int>(i) + 1);
    expected[keys[i]] = static_cast<int>(i) + 1;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->get_int(keys[i], -1), static_cast<int>(i) + 1) << keys[i];
  }
  // A default-constructed view has no data pointer at all; it still names the empty key.
  EXPECT_EQ(store->get_int(std::string_view(), -1), expected[""]);
  EXPECT_FALSE(store->has_key("nul"));
  EXPECT_FALSE(store->has_key("GAME WON"));
  EXPECT_EQ(store->all(), expected);
  store->delete_key("%");
  EXPECT_EQ(store->all().size(), keys.size() - 1);
}

TEST_F(StoreTest, WriteSurvivesProcessKilledRightAfterItReturns) {
  run_then_kill([this] {
    Log child_log;
    auto store = Store::open(file_, child_log);
    for (int i = 0; i < 20; ++i) {
      store->set_int("Key" + std::to_string(i), i * 11);
    }
    store->set_int("Cash", 4242);
  });

  auto store = open();
  EXPECT_TRUE(store->is_persistent());
  EXPECT_EQ(store->get_int("Cash"), 4242);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(store->get_int("Key" + std::to_string(i), -1), i * 11);
  }
  EXPECT_TRUE(log_.lines().empty());
}

// Each way a file can turn out not to be our store; all are kept aside, byte for byte.
enum class Damage { garbage_bytes, wrong_schema, corrupt_page };

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<Damage> {
 protected:
  void damage() {
    switch (GetParam()) {
      case Damage::garbage_bytes:
        write_bytes(file_, std::string("this is no database\0\xff\x01 at all", 30));
        break;
      case Damage::wrong_schema:
        run_sql(file_, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
        break;
      case Damage::corrupt_page: {
        {
          auto store = open();
          for (int i = 0; i < 2000; ++i) {
            store->set_int("Key number " + std::to_string(i), i);
          }
        }
        std::string bytes = read_bytes(file_);
        ASSERT_GT(bytes.size(), 3U * 4096U);
        bytes.replace(4096, 64, 64, '\xee');
        write_bytes(file_, bytes);
        break;
      }
    }
  }
};

TEST_P(StoreDamageTest, DamagedFileIsMovedAsideIntactAndAFreshStoreTakesItsPlace) {
  damage();
  const std::string original = read_bytes(file_);
  log_.clear();

  auto store = open();

  ASSERT_TRUE(store->is_persistent());
  const auto copies = damaged_copies(file_);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_EQ(read_bytes(copies[0]), original);
  ASSERT_EQ(log_.lines().size(), 1U);
  EXPECT_TRUE(log_.contains_part(file_.string())) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part("damaged")) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part(copies[0].string())) << log_.lines()[0];

  EXPECT_EQ(store->get_int("Key number 5", -1), -1);
  store->set_int("Cash", 700);
  store.reset();
  EXPECT_EQ(open()->get_int("Cash"), 700);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamageTest,
                         ::testing::Values(Damage::garbage_bytes, Damage::wrong_schema,
                                           Damage::corrupt_page),
                         [](const ::testing::TestParamInfo<Damage>& param_info) {
                           switch (param_info.param) {
                             case Damage::garbage_bytes: return "GarbageBytes";
                             case Damage::wrong_schema: return "WrongSchema";
                             case Damage::corrupt_page: return "CorruptPage";
                           }
                           return "Unknown";
                         });

TEST_F(StoreTest, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
  write_bytes(file_, "first garbage");
  open();
  write_bytes(file_, "second garbage");
  open();
  std::vector<std::string> contents;
  for (const auto& copy : damaged_copies(file_)) {
    contents.push_back(read_bytes(copy));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(StoreTest, LeftoverJournalOfADamagedFileGoesAsideWithIt) {
  // Another program's database, killed before its WAL was folded in.
  run_then_kill([this] {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT); "
                 "INSERT INTO notes VALUES ('mine');",
                 nullptr, nullptr, nullptr);
  });
  ASSERT_TRUE(fs::exists(file_.string() + "-wal"));

  auto store = open();

  EXPECT_TRUE(store->is_persistent());
  EXPECT_EQ(log_.lines().size(), 1U);
  const auto copies = damaged_copies(file_);
  ASSERT_EQ(copies.size(), 1U);
  EXPECT_TRUE(fs::exists(copies[0].string() + "-wal"));
  sqlite3* aside = nullptr;
  ASSERT_EQ(sqlite3_open(copies[0].c_str(), &aside), SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(aside, "SELECT text FROM notes", -1, &row, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), "mine");
  sqlite3_finalize(row);
  sqlite3_close(aside);
  store->set_int("Cash", 700);
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"Cash", 700}}));
}

TEST_F(StoreTest, DamagedFileThatCannotBeMovedIsLeftUntouchedAndTheStoreRunsInMemory) {
  // A name so long that the ".damaged-…" name exceeds the file system's limit: rename fails
  // even for root.
  file_ = dir_ / std::string(240, 'p');
  write_bytes(file_, "garbage that must stay");

  auto store = open();

  EXPECT_FALSE(store->is_persistent());
  EXPECT_EQ(read_bytes(file_), "garbage that must stay");
  EXPECT_TRUE(damaged_copies(file_).empty());
  ASSERT_EQ(log_.lines().size(), 1U);
  EXPECT_TRUE(log_.contains_part("cannot be moved aside")) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part("in memory")) << log_.lines()[0];
  store->set_int("Cash", 700);
  EXPECT_EQ(store->get_int("Cash"), 700);
}

TEST_F(StoreTest, PathThatIsNoFileFallsBackToMemory) {
  fs::create_directory(file_);

  auto store = open();

  EXPECT_FALSE(store->is_persistent());
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_TRUE(damaged_copies(file_).empty());
  ASSERT_EQ(log_.lines().size(), 1U);
  EXPECT_TRUE(log_.contains_part(file_.string())) << log_.lines()[0];
  store->set_int("Cash", 700);
  EXPECT_EQ(store->get_int("Cash"), 700);
}

TEST_F(StoreTest, TamperedValuesReadAsTheDefaultAndAreReportedOnce) {
  open()->set_int("Good", 1);
  run_sql(file_,
          "INSERT INTO store VALUES ('Huge', 4294967296), ('Tiny', -2147483649), "
          "('Text', 'lots'), ('Real', 5.5), ('Blob', x'00');");

  auto store = open();

  for (const char* key : {"Huge", "Tiny", "Text", "Real", "Blob"}) {
    EXPECT_EQ(store->get_int(key, 77), 77) << key;
    EXPECT_EQ(store->get_int(key, 78), 78) << key;
  }
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"Good", 1}}));
  EXPECT_EQ(log_.lines().size(), 5U);
  store->set_int("Huge", 3);
  EXPECT_EQ(store->get_int("Huge"), 3);
}

TEST_F(StoreTest, InMemoryStoreWorksWithoutAFile) {
  auto store = Store::open_in_memory(log_);
  EXPECT_FALSE(store->is_persistent());
  store->set_int("Cash", 5);
  EXPECT_EQ(store->get_int("Cash"), 5);
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
}  // namespace engine
