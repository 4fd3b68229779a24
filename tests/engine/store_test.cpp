#include "engine/io/store.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/runtime/state_dump.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file whose size cannot be read, so a missing file and an empty one
// look the same to the caller.
std::string read_bytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  std::string bytes(ec ? 0 : size, '\0');
  std::ifstream(file, std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Replaces the whole content. The length comes from the string, so zero bytes inside it are
// written too.
void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file behind the store's back, as a tamperer or another program would.
void run_sql(const fs::path& file, const char* sql) {
  // Opening creates the database when the file does not exist, which the wrong-schema damage case
  // relies on to make its file from nothing.
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on with the failure
  // recorded.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// True for empty text as well, so callers check the length themselves. The cast matters because
// isdigit is undefined for negative char values.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// "20260102T030405Z", optionally followed by "-<counter>".
bool is_utc_stamp(std::string_view text) {
  // Eight digits fill positions 0 to 7, 'T' is at 8, six digits fill 9 to 14 and 'Z' is at 15,
  // which makes 16 characters. The length is tested first so that the fixed positions and substr
  // calls stay in range.
  if (text.size() < 16 || !all_digits(text.substr(0, 8)) || text[8] != 'T' ||
      !all_digits(text.substr(9, 6)) || text[15] != 'Z') {
    return false;
  }
  const std::string_view counter = text.substr(16);
  // Nothing after the 'Z' is fine, and so is "-1"; a lone "-" is refused by the size test, since
  // all_digits would accept the empty rest.
  return counter.empty() ||
         (counter.size() > 1 && counter[0] == '-' && all_digits(counter.substr(1)));
}

// The copies set aside for `file`, named "<file>.damaged-<UTC time>".
std::vector<fs::path> damaged_copies(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".damaged-";
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // The stamp check keeps companion files out of the count: for
    // "progress.sqlite.damaged-20260102T030405Z-wal" the rest after the 'Z' is "-wal", whose
    // letters are no digits, so only the database copy is listed.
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
    // Work may also raise SIGKILL itself before it returns. That matters when it holds a store in
    // a local variable, since a normal return would run the store's destructor and end the crash
    // scenario.
    work();
    ::raise(SIGKILL);
    // SIGKILL cannot be caught or ignored, so this exit only keeps the child from running on into
    // the parent's tests if raising it fails.
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that ended in another way, such as by an earlier crash or a normal exit, fails here
  // instead of passing for the intended kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Runs `work` in a child process with the rights of an ordinary user (nobody) when the test runs
// as root, whom file permissions do not stop; the child's failures fail the test.
template <typename Work>
void run_without_root(Work work) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group is given up before the user: once the user id is no longer root's, the process has
    // no right left to change its group. A refusal exits with 3, which differs from the 1 of a
    // failed check.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      std::_Exit(3);
    }
    work();
    // Failures recorded in the child live in its own copy of memory, so the exit code has to carry
    // them over. _Exit also skips destructors, so the child does not tear down its copy of the
    // fixture.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed in the child process (see above)";
}

// A connection of another program to the same file.
class Connection {
 public:
  // Opening takes no lock by itself; a test gets one by executing BEGIN EXCLUSIVE and keeps it
  // until it executes COMMIT or ROLLBACK.
  explicit Connection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  // Closing rolls back a transaction that is still open, so a lock held to the end of a test goes
  // with the object.
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  void exec(const char* sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

// Counts the sleeps of every SQLite connection opened while it lives: waiting for a lock (a busy
// time-out) sleeps, failing at once does not.
class SqliteSleepCounter {
 public:
  // Copies the current default VFS and replaces just its name and sleep function, so files are
  // handled as before. The copy reads base_, which is therefore declared before vfs_.
  SqliteSleepCounter() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
    vfs_.zName = "sleep-counter";
    vfs_.xSleep = &SqliteSleepCounter::sleep;
    base_sleep_ = base_->xSleep;
    // The counter and the saved function are static, shared by all instances, so one instance at a
    // time is the rule; each new one starts again from zero.
    sleeps_ = 0;
    // The second argument makes this the default VFS. Connections opened earlier keep the VFS they
    // were opened with and are not counted.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // SQLite keeps a pointer to vfs_, which lies inside this object, so connections opened through
  // it have to be closed before this runs.
  ~SqliteSleepCounter() { sqlite3_vfs_unregister(&vfs_); }
  SqliteSleepCounter(const SqliteSleepCounter&) = delete;
  SqliteSleepCounter& operator=(const SqliteSleepCounter&) = delete;
  [[nodiscard]] int count() const { return sleeps_; }

 private:
  // Static because SQLite takes a plain function pointer. It still performs the real sleep, so
  // timing stays as it would be without the counter.
  static int sleep(sqlite3_vfs* vfs, int microseconds) {
    ++sleeps_;
    return base_sleep_(vfs, microseconds);
  }
  static inline std::atomic<int> sleeps_{0};
  static inline int (*base_sleep_)(sqlite3_vfs*, int) = nullptr;
  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
};

// GoogleTest builds a new fixture for each test, so each starts with its own folder and log. The
// folder is declared before the path because the path's initializer uses it.
class StoreTest : public ::testing::Test {
 protected:
  // Each call opens the same path again. Used as a temporary, as in open()->set_int(...), the
  // store is destroyed at the end of the statement, which puts the change into the file.
  std::unique_ptr<Store> open() { return Store::open(file_, log_); }

  support::TempDir dir_{"rotorcity-store"};
  fs::path file_ = dir_ / "progress.sqlite";
  Log log_;
};

TEST_F(StoreTest, RoundTripsValuesAcrossReopenAndReadsDefaultsForMissingKeys) {
  {
    auto store = open();
    ASSERT_TRUE(store->is_persistent());
    // Reading a missing key gives the caller's default, or 0 without one, and must not create the
    // key, as the has_key check after it shows.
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
  // The first store was destroyed at the end of its block, so these values can come only from the
  // file.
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
  // The store goes first, so the next open sees what deletion left on disk rather than what this
  // object holds in memory.
  store.reset();
  EXPECT_TRUE(open()->all().empty()) << "deleted in the file too";
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, KeysAreStoredLiterally) {
  // Quotes, parameter marks, LIKE wildcards, letter case, the empty key and a zero byte each break
  // a different careless way of building SQL. The length 10 is needed for "nul\0inside" (3 + 1 +
  // 6), which would otherwise end at the zero byte.
  const std::vector<std::string> keys = {
      "'; DROP TABLE store; --", "\" OR 1=1 --", "Robert'); DELETE FROM store;--",
      "?1", "%", "_", "Game Won", "game won", "", std::string("nul\0inside", 10), "Ünïcödé"};
  auto store = open();
  std::map<std::string, int> expected;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Values run from 1 to 11, so each key has its own number and none equals the -1 that stands
    // for a missing key below.
    store->set_int(keys[i], static_cast<int>(i) + 1);
    expected[keys[i]] = static_cast<int>(i) + 1;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->get_int(keys[i], -1), static_cast<int>(i) + 1) << keys[i];
  }
  // A default-constructed view has no data pointer at all; it still names the empty key.
  EXPECT_EQ(store->get_int(std::string_view(), -1), expected[""]);
  // A key cut at its zero byte would be found as "nul", and a comparison that ignores case would
  // find "GAME WON".
  EXPECT_FALSE(store->has_key("nul"));
  EXPECT_FALSE(store->has_key("GAME WON"));
  EXPECT_EQ(store->all(), expected);
  // Taken as a LIKE pattern, "%" would match every key; as a literal it removes one of the eleven
  // and leaves ten.
  store->delete_key("%");
  EXPECT_EQ(store->all().size(), keys.size() - 1);
}

TEST_F(StoreTest, CommittedFramesSurviveAKillAndAnUncommittedFrameLeavesNoTrace) {
  run_then_kill([this] {
    // The child writes to a log of its own; the parent's log_ then shows only what reopening the
    // file reports.
    Log child_log;
    auto store = Store::open(file_, child_log);
    for (int i = 0; i < 20; ++i) {
      store->set_int("Key" + std::to_string(i), i * 11);
    }
    store->set_int("Cash", 700);
    store->set_int("LastMissionplayed", 1);
    // The commit is the boundary under test: what comes before it must be in the file after the
    // kill, what comes after it must not.
    store->commit();
    // The next frame is killed before its end: neither of its changes may land.
    store->set_int("Cash", 1300);
    store->set_int("LastMissionplayed", 2);
    ::raise(SIGKILL);
  });

  auto store = open();
  EXPECT_TRUE(store->is_persistent());
  EXPECT_EQ(store->get_int("Cash"), 700);
  EXPECT_EQ(store->get_int("LastMissionplayed"), 1);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(store->get_int("Key" + std::to_string(i), -1), i * 11);
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, ALockHeldByAnotherProgramNeverMakesAFrameWaitAndLosesNoWrite) {
  // Creates the file and its table before the other connection inserts into that table.
  open()->set_int("Cash", 100);
  // Stands before the store and the other connection, so both are opened through the counter and
  // closed before it is destroyed.
  SqliteSleepCounter sleeps;
  auto store = open();
  ASSERT_TRUE(store->is_persistent());
  Connection other(file_);
  // The transaction is left open, so the other program keeps the write lock through all the
  // commits that follow.
  other.exec("BEGIN EXCLUSIVE; INSERT INTO store VALUES ('Theirs', 5);");

  // Each slot is overwritten every fourth frame. Frames 46 to 49 write last, leaving Slot2 = 46,
  // Slot3 = 47, Slot0 = 48, Slot1 = 49 and Cash = 100 + 49 = 149.
  for (int frame = 0; frame < 50; ++frame) {
    store->set_int("Cash", 100 + frame);
    store->set_int("Slot" + std::to_string(frame % 4), frame);
    store->commit();
  }
  store->delete_key("Slot3");
  store->commit();

  // Nothing waited for the lock: a busy time-out would have slept.
  EXPECT_EQ(sleeps.count(), 0);
  // Waiting changes are counted per key, not per call: Cash, Slot0, Slot1, Slot2 and the deletion
  // of Slot3 make five, although more than a hundred calls were made.
  EXPECT_EQ(store->pending_writes(), 5U);
  EXPECT_EQ(store->get_int("Cash"), 149);
  other.exec("COMMIT");
  // No new change precedes this commit; it has to retry what was left waiting.
  store->commit();
  EXPECT_EQ(store->pending_writes(), 0U);
  // Fifty-one commits failed, yet they share one line; the second line reports the recovery.
  ASSERT_EQ(log_.lines().size(), 2U);
  EXPECT_TRUE(log_.contains_part("cannot write to")) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part("saved 5 waiting changes")) << log_.lines()[1];

  store.reset();
  // Slot3 is absent because its waiting deletion replaced its waiting write, and the other
  // program's row is kept beside the store's own.
  EXPECT_EQ(open()->all(), (std::map<std::string, int>{
                               {"Cash", 149}, {"Slot0", 48}, {"Slot1", 49}, {"Slot2", 46}, {"Theirs", 5}}));
}

TEST_F(StoreTest, ChangesStillLockedOutAtExitAreWrittenOnceTheLockGoes) {
  open()->set_int("Cash", 100);
  auto store = open();
  Connection other(file_);
  other.exec("BEGIN EXCLUSIVE");
  store->set_int("Cash", 700);
  store->commit();
  ASSERT_EQ(store->pending_writes(), 1U);
  // The other program lets go while the game is closing.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.exec("COMMIT");
  });
  // Destruction starts while the lock is most likely still held, about 200 ms before its release,
  // so the last write has to outlast that wait instead of failing at once as a frame's commit
  // does.
  store.reset();
  // Joined before the file is checked, and before the other connection, which the thread uses by
  // reference, goes out of scope.
  release.join();
  EXPECT_EQ(open()->get_int("Cash"), 700);
}

TEST_F(StoreTest, AFileLockedWhenTheGameStartsIsReadAndLeftUntouched) {
  {
    auto seed = open();
    seed->set_int("Cash", 1300);
    seed->set_int("LastMissionplayed", 2);
  }
  Connection other(file_);
  other.exec("BEGIN EXCLUSIVE");
  // Taken after the lock, so the comparison at the end covers just what the store under test does.
  const std::string bytes = read_bytes(file_);

  auto store = open();

  EXPECT_FALSE(store->is_persistent());
  EXPECT_EQ(store->get_int("Cash"), 1300);
  EXPECT_EQ(store->get_int("LastMissionplayed"), 2);
  // The change is visible to later reads of this store but stays in memory, since the store gave
  // up on the file when it was opened.
  store->set_int("Cash", 1900);
  store->commit();
  EXPECT_EQ(store->get_int("Cash"), 1900);
  // The store is destroyed while the lock is still held; the lock is released only afterwards, and
  // the bytes show that 1900 never reached the file.
  store.reset();
  other.exec("ROLLBACK");
  EXPECT_EQ(read_bytes(file_), bytes);
  ASSERT_EQ(log_.lines().size(), 1U);
  EXPECT_TRUE(log_.contains_part("cannot write to")) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part("database is locked")) << log_.lines()[0];
}

// Read-only for the game: as root, the check runs in a child that gives up root's rights.
enum class ReadOnly { file, folder };

// Inherits the fixture and adds the parameter, so each test below runs once with a read-only file
// in a writable folder and once with both read-only.
class StoreReadOnlyTest : public StoreTest, public ::testing::WithParamInterface<ReadOnly> {};

TEST_P(StoreReadOnlyTest, ProgressIsLoadedKeptInMemoryAndTheFileNeverTouched) {
  {
    auto seed = open();
    seed->set_int("Cash", 1300);
    seed->set_int("LastMissionplayed", 2);
  }
  // Sorted because directory iteration has no fixed order. Comparing the names before and after
  // reveals side files, such as "-wal" or "-shm", that a read left behind or removed.
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  const std::string bytes = read_bytes(file_);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // In the file case the folder is open to everyone (0777), so the user the child switches to
  // could create files there and the file's own mode is the only obstacle.
  fs::permissions(dir_.path(), GetParam() == ReadOnly::folder ? fs::perms(0555) : fs::perms(0777));

  run_without_root([this] {
    Log log;
    auto store = Store::open(file_, log);
    EXPECT_FALSE(store->is_persistent());
    EXPECT_EQ(store->get_int("Cash"), 1300);
    EXPECT_EQ(store->get_int("LastMissionplayed"), 2);
    store->set_int("Cash", 1900);
    store->commit();
    EXPECT_EQ(store->get_int("Cash"), 1900);
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_TRUE(log.contains_part("cannot write to")) << log.lines()[0];
  });

  // Gives the owner write access again, so that the temporary folder can be emptied when the
  // fixture goes.
  fs::permissions(dir_.path(), fs::perms(0700));
  EXPECT_EQ(read_bytes(file_), bytes);
  EXPECT_EQ(listing(), before);
}

// Killed before its log was folded into the file, then made read-only: the log's progress is the
// latest, and it is read with the file.
TEST_P(StoreReadOnlyTest, ALeftoverLogIsReadWithTheFile) {
  // A normal close would fold the log into the database and delete it; dying with the store still
  // open leaves it behind.
  run_then_kill([this] {
    Log child_log;
    auto store = Store::open(file_, child_log);
    store->set_int("Cash", 700);
    store->commit();
    store->set_int("Cash", 1300);
    store->commit();
    ::raise(SIGKILL);
  });
  // The precondition of the test: without a leftover log, the reading below would prove nothing
  // about it.
  ASSERT_TRUE(fs::exists(file_.string() + "-wal"));
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_.path(), GetParam() == ReadOnly::folder ? fs::perms(0555) : fs::perms(0777));

  run_without_root([this] {
    Log log;
    auto store = Store::open(file_, log);
    EXPECT_FALSE(store->is_persistent());
    // 1300 is the second committed frame. A result of 700 would mean an older state was read, and
    // 0 that the log was ignored.
    EXPECT_EQ(store->get_int("Cash"), 1300);
  });
  fs::permissions(dir_.path(), fs::perms(0700));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreReadOnlyTest, ::testing::Values(ReadOnly::file, ReadOnly::folder),
                         [](const ::testing::TestParamInfo<ReadOnly>& param_info) {
                           // GoogleTest puts this into the test's name, where only letters, digits
                           // and underscores are accepted.
                           return param_info.param == ReadOnly::file ? "File" : "Folder";
                         });

// Each way a file can turn out not to be our store; all are kept aside, byte for byte.
enum class Damage { garbage_bytes, one_byte, wrong_schema, corrupt_page, corrupt_first_page };

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Leaves at file_ the kind of file the parameter names, with no connection open on it, so that
  // its bytes are settled before the test records them.
  void damage() {
    switch (GetParam()) {
      case Damage::garbage_bytes:
        // The explicit length carries the text past its embedded zero byte, where a plain C string
        // would end.
        write_bytes(file_, std::string("this is no database\0\xff\x01 at all", 30));
        break;
      case Damage::one_byte:
        // SQLite itself takes a file of one byte for an empty database.
        write_bytes(file_, "x");
        break;
      case Damage::wrong_schema:
        // The result is a valid SQLite database that merely lacks the store's table, so the schema
        // alone has to give it away.
        run_sql(file_, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
        break;
      case Damage::corrupt_page: {
        {
          // The inner block closes the store before the bytes are edited, so the rows are in the
          // file itself. Two thousand rows make the table span several pages.
          auto store = open();
          for (int i = 0; i < 2000; ++i) {
            store->set_int("Key number " + std::to_string(i), i);
          }
        }
        std::string bytes = read_bytes(file_);
        ASSERT_GT(bytes.size(), 3U * 4096U);
        // With pages of 4096 bytes this overwrites the start of page 2 and leaves the file header
        // on page 1 intact. Sixty-four bytes replace sixty-four, so the file keeps its size.
        bytes.replace(4096, 64, 64, '\xee');
        write_bytes(file_, bytes);
        break;
      }
      case Damage::corrupt_first_page: {
        // The file header stays valid; the b-tree header after it on page 1 does not, so SQLite
        // opens the file and then reports it corrupt.
        open()->set_int("Cash", 1);
        std::string bytes = read_bytes(file_);
        // SQLite's file header takes bytes 0 to 99, so offset 100 is the first byte after it. The
        // replacement has the same length and moves nothing.
        bytes.replace(100, 12, 12, '\xee');
        write_bytes(file_, bytes);
        break;
      }
    }
  }
};

TEST_P(StoreDamageTest, DamagedFileIsMovedAsideIntactAndAFreshStoreTakesItsPlace) {
  damage();
  const std::string original = read_bytes(file_);
  // Some kinds of damage open a store first; clearing the log leaves only the lines of the open
  // under test.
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

  // This key existed in the corrupt-page file, so -1 shows that the new store starts empty rather
  // than with rows salvaged from the old one.
  EXPECT_EQ(store->get_int("Key number 5", -1), -1);
  store->set_int("Cash", 700);
  store.reset();
  EXPECT_EQ(open()->get_int("Cash"), 700);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreDamageTest,
                         ::testing::Values(Damage::garbage_bytes, Damage::one_byte, Damage::wrong_schema,
                                           Damage::corrupt_page, Damage::corrupt_first_page),
                         [](const ::testing::TestParamInfo<Damage>& param_info) {
                           switch (param_info.param) {
                             case Damage::garbage_bytes: return "GarbageBytes";
                             case Damage::one_byte: return "OneByte";
                             case Damage::wrong_schema: return "WrongSchema";
                             case Damage::corrupt_page: return "CorruptPage";
                             case Damage::corrupt_first_page: return "CorruptFirstPage";
                           }
                           // Reached only by a value outside the enum; the switch returns for
                           // every named one.
                           return "Unknown";
                         });

TEST_F(StoreTest, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
  write_bytes(file_, "first garbage");
  // The temporary store moves the garbage aside, puts a fresh file in its place and closes at
  // once, so the next write damages that fresh file.
  open();
  write_bytes(file_, "second garbage");
  open();
  std::vector<std::string> contents;
  for (const auto& copy : damaged_copies(file_)) {
    contents.push_back(read_bytes(copy));
  }
  // The order of directory entries is not fixed, hence the sort. If the clock moves on between the
  // two opens, the stamps differ by themselves and the result is the same.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(StoreTest, LeftoverJournalOfADamagedFileGoesAsideWithIt) {
  // Another program's database, killed before its WAL was folded in.
  run_then_kill([this] {
    // The connection is deliberately left open: closing the last one would fold the WAL into the
    // file and delete it.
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
  // SQLite finds a WAL by the database's name plus "-wal", so the log must carry the copy's new
  // name to be read with it.
  EXPECT_TRUE(fs::exists(copies[0].string() + "-wal"));
  sqlite3* aside = nullptr;
  ASSERT_EQ(sqlite3_open(copies[0].c_str(), &aside), SQLITE_OK);
  sqlite3_stmt* row = nullptr;
  // The table and its row were only in the log, so reading them from the copy proves that the two
  // still belong together.
  ASSERT_EQ(sqlite3_prepare_v2(aside, "SELECT text FROM notes", -1, &row, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), "mine");
  // The text returned above belongs to the statement and is valid only until this call, and the
  // statement must be finalized before its connection can close.
  sqlite3_finalize(row);
  sqlite3_close(aside);
  store->set_int("Cash", 700);
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"Cash", 700}}));
}

TEST_F(StoreTest, DamagedFileThatCannotBeMovedIsLeftUntouchedAndTheStoreRunsInMemory) {
  // A name so long that the ".damaged-…" name exceeds the file system's limit: rename fails
  // even for root.
  file_ = dir_ / std::string(240, 'p');
  // The name itself fits, but ".damaged-" adds 9 characters and the stamp 16, giving 240 + 25 =
  // 265, beyond the 255 bytes that common file systems allow.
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
  // A folder stands where the file should be. Unlike a damaged file it is not moved aside, so it
  // must still be there afterwards.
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

// A pipe in place of the file would block any open for reading until a writer came; the store
// never opens one. Checked in a child under an alarm, so a hang fails the test instead of
// stopping it.
TEST_F(StoreTest, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::alarm(5);
    Log log;
    auto store = Store::open(file_, log);
    EXPECT_FALSE(store->is_persistent());
    EXPECT_EQ(log.lines().size(), 1U);
    EXPECT_TRUE(log.contains_part("cannot use \"" + file_.string() + "\" (not a regular file)"));
    store->set_int("Cash", 700);
    EXPECT_EQ(store->get_int("Cash"), 700);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The default action of SIGALRM ends the process, so a child that hung counts as killed by a
  // signal and not as exited.
  ASSERT_TRUE(WIFEXITED(status)) << "the store waited on the pipe";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed in the child process (see above)";
  EXPECT_TRUE(fs::is_fifo(file_));
  EXPECT_TRUE(damaged_copies(file_).empty());
}

// Trying to write and then to read may fail for the same reason; the line says it once.
TEST_F(StoreTest, EachReasonIsGivenOnce) {
  // The preparation is kept as a function because both cases change file_; each must run just
  // before its own open.
  struct Case {
    std::string name;
    std::function<void()> make;
    std::string reason;
  };
  // Declared outside the loop body so that the lock made by the second case is still held while
  // the store is opened.
  std::unique_ptr<Connection> other;
  const std::vector<Case> cases = {
      {"a folder that is not there", [this] { file_ = dir_ / "gone" / "progress.sqlite"; },
       "unable to open database file"},
      {"a file in the middle of another program's write",
       [this, &other] {
         file_ = dir_ / "locked.sqlite";
         open()->set_int("Cash", 1);
         // In WAL mode readers get past a writer. Going back to a rollback journal makes the
         // exclusive lock below shut out reading too, so writing and reading both fail for one
         // reason.
         run_sql(file_, "PRAGMA journal_mode=DELETE");
         other = std::make_unique<Connection>(file_);
         other->exec("BEGIN EXCLUSIVE; UPDATE store SET value = 5;");
       },
       "database is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    c.make();
    auto store = open();
    EXPECT_FALSE(store->is_persistent());
    ASSERT_EQ(log_.lines().size(), 1U);
    const std::string& line = log_.lines()[0];
    const auto first = line.find(c.reason);
    ASSERT_NE(first, std::string::npos) << line;
    // Searches again from one character after the first match; a second match would mean the
    // reason was repeated.
    EXPECT_EQ(line.find(c.reason, first + 1), std::string::npos) << line;
  }
}

// A flipped header byte may leave a file SQLite reads but will not write: its progress is read
// and kept, and the line does not blame the file's permissions.
TEST_F(StoreTest, AHeaderThatAllowsOnlyReadingIsNotCalledAReadOnlyFile) {
  open()->set_int("Cash", 1300);
  std::string bytes = read_bytes(file_);
  // The file format's write version: 1 or 2 for the formats SQLite writes.
  bytes[18] = '\x03';
  write_bytes(file_, bytes);

  auto store = open();

  EXPECT_FALSE(store->is_persistent());
  EXPECT_EQ(store->get_int("Cash"), 1300);
  store->set_int("Cash", 1900);
  store->commit();
  store.reset();
  // Compared after the store is destroyed, so a write attempted on closing would show as well.
  EXPECT_EQ(read_bytes(file_), bytes);
  ASSERT_EQ(log_.lines().size(), 1U);
  EXPECT_TRUE(log_.contains_part("cannot write to")) << log_.lines()[0];
  EXPECT_TRUE(log_.contains_part("header")) << log_.lines()[0];
  EXPECT_FALSE(log_.contains_part("read-only")) << log_.lines()[0];
}

TEST_F(StoreTest, TamperedValuesReadAsTheDefaultAndAreReportedOnce) {
  open()->set_int("Good", 1);
  // 4294967296 is 2^32, which cut to 32 bits would read as 0, and -2147483649 is one below
  // INT_MIN. The other three are not integers at all.
  run_sql(file_,
          "INSERT INTO store VALUES ('Huge', 4294967296), ('Tiny', -2147483649), "
          "('Text', 'lots'), ('Real', 5.5), ('Blob', x'00');");

  auto store = open();

  for (const char* key : {"Huge", "Tiny", "Text", "Real", "Blob"}) {
    EXPECT_EQ(store->get_int(key, 77), 77) << key;
    // Asking again with another default shows that the caller's value is returned each time and
    // the first answer is not remembered.
    EXPECT_EQ(store->get_int(key, 78), 78) << key;
  }
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"Good", 1}}));
  // Five bad keys give five lines, although each was read twice and all() passed over them once
  // more.
  EXPECT_EQ(log_.lines().size(), 5U);
  // Writing over a bad value repairs the key: from then on it reads as an ordinary integer.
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

TEST_F(StoreTest, AddingHoldsAtTheLimitsInsteadOfWrapping) {
  auto store = Store::open_in_memory(log_);
  struct Case {
    int stored;
    int amount;
    int expected;
  };
  // The second case would reach INT_MAX + 500 and the last INT_MIN - 5; both stop at the limit.
  // Signed overflow is undefined in C++, so the sum may not simply be computed in int and checked
  // afterwards.
  for (const Case c : {Case{700, 600, 1300}, Case{INT_MAX - 100, 600, INT_MAX}, Case{INT_MAX, 1, INT_MAX},
                       Case{INT_MIN + 5, -10, INT_MIN}}) {
    store->set_int("Cash", c.stored);
    // The default of 100 must be ignored while the key exists: 700 + 600 is 1300, whereas the
    // default would give 700.
    EXPECT_EQ(store->add_int("Cash", 100, c.amount), c.expected) << c.stored << " + " << c.amount;
    EXPECT_EQ(store->get_int("Cash"), c.expected);
  }
  EXPECT_EQ(store->add_int("Fresh", 100, 600), 700) << "a missing key adds to the reader's default";
}

// Writes on every frame and once more as it is destroyed at the end of a frame.
class Recorder final : public Component {
 public:
  // The counter goes up before it is written, so after n updates the stored value is n.
  void update() override { world().store().set_int("Frames", ++frames_); }
  void on_destroy() override { world().store().set_int("Destroyed", frames_); }

 private:
  int frames_ = 0;
};

// Reads through a separate read-only connection, which sees committed data only, so a value found
// here has left the store's own transaction. Failing to open, to prepare or to find the key gives
// -1.
int stored_value(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &row, nullptr);
  // SQLITE_STATIC tells SQLite not to copy the key; that holds because key stays alive until the
  // statement is finalized.
  sqlite3_bind_text(row, 1, key, -1, SQLITE_STATIC);
  const int value = sqlite3_step(row) == SQLITE_ROW ? sqlite3_column_int(row, 0) : -1;
  sqlite3_finalize(row);
  sqlite3_close(db);
  return value;
}

TEST_F(StoreTest, TheWorldCommitsEachFramesWritesAtItsEnd) {
  World world(WorldConfig{.data_dir = dir_.path()});
  GameObject& object = world.create_object("Recorder");
  object.add_component<Recorder>();
  world.step_frame(0.02F);
  world.step_frame(0.02F);
  // The world is still running here, so the value was committed by the frame and not by closing
  // the store.
  EXPECT_EQ(stored_value(file_, "Frames"), 2);
  world.destroy(object);
  world.step_frame(0.02F);
  // The object gets its third update in the frame that destroys it, then writes 3 from on_destroy.
  // Finding it on disk shows that the commit comes after the destruction.
  EXPECT_EQ(stored_value(file_, "Destroyed"), 3);
  EXPECT_EQ(world.ui().notice(), nullptr);
}

// A VFS over the default one that counts the syncs reaching the disk. Registered as the default
// while it lives, so the store's connection opened meanwhile goes through it.
class SyncCounter {
 public:
  // The real VFS is looked up before this one is registered; afterwards the same call would return
  // this one.
  SyncCounter() : base_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *base_;
    vfs_.zName = "sync-counter";
    // SQLite allocates szOsFile bytes per open file. Asking for both sizes gives one block that
    // holds the wrapper first and the real VFS's file right behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &SyncCounter::open;
    methods_ = {};
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncCounter() {
    sqlite3_vfs_unregister(&vfs_);
    // Makes the earlier default the default again explicitly, so connections opened later do not
    // depend on which VFS SQLite would pick.
    sqlite3_vfs_register(base_, 1);
  }
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  [[nodiscard]] int syncs() const { return syncs_; }

 private:
  // The sqlite3_file must be the first member: SQLite hands its pointer to the methods, and they
  // cast it to File to reach the rest.
  struct File {
    sqlite3_file base;
    SyncCounter* owner;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  // Opens the real file in the space behind the wrapper, then gives SQLite a method table whose
  // entries forward to it. The real VFS is passed its own base_, not this copy.
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    auto* self = static_cast<SyncCounter*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->owner = self;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    const int rc = self->base_->xOpen(self->base_, name, file->real, flags, out_flags);
    if (rc != SQLITE_OK || file->real->pMethods == nullptr) {
      // Null methods tell SQLite that there is nothing to close for this file.
      f->pMethods = nullptr;
      return rc;
    }
    // Starting from the real table also carries over its version number, which tells SQLite which
    // of the later methods it may call. One table serves all files, since every forwarder finds
    // the real file through its argument.
    self->methods_ = *file->real->pMethods;
    // Each forwarder has to swap the handle, because the real methods expect their own file
    // structure. The lambdas capture nothing, which lets them convert to the plain function
    // pointers SQLite needs.
    self->methods_.xClose = [](sqlite3_file* g) { return real(g)->pMethods->xClose(real(g)); };
    self->methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) { return real(g)->pMethods->xRead(real(g), b, n, o); };
    self->methods_.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) { return real(g)->pMethods->xWrite(real(g), b, n, o); };
    self->methods_.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) { return real(g)->pMethods->xTruncate(real(g), n); };
    self->methods_.xSync = [](sqlite3_file* g, int how) {
      // Counted before forwarding, so a sync that fails is included; database and log files add to
      // the same total.
      ++reinterpret_cast<File*>(g)->owner->syncs_;
      return real(g)->pMethods->xSync(real(g), how);
    };
    self->methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) { return real(g)->pMethods->xFileSize(real(g), n); };
    self->methods_.xLock = [](sqlite3_file* g, int l) { return real(g)->pMethods->xLock(real(g), l); };
    self->methods_.xUnlock = [](sqlite3_file* g, int l) { return real(g)->pMethods->xUnlock(real(g), l); };
    self->methods_.xCheckReservedLock = [](sqlite3_file* g, int* r) { return real(g)->pMethods->xCheckReservedLock(real(g), r); };
    self->methods_.xFileControl = [](sqlite3_file* g, int op, void* a) { return real(g)->pMethods->xFileControl(real(g), op, a); };
    self->methods_.xSectorSize = [](sqlite3_file* g) { return real(g)->pMethods->xSectorSize(real(g)); };
    self->methods_.xDeviceCharacteristics = [](sqlite3_file* g) { return real(g)->pMethods->xDeviceCharacteristics(real(g)); };
    self->methods_.xShmMap = [](sqlite3_file* g, int p, int sz, int e, void volatile** m) { return real(g)->pMethods->xShmMap(real(g), p, sz, e, m); };
    self->methods_.xShmLock = [](sqlite3_file* g, int o, int n, int fl) { return real(g)->pMethods->xShmLock(real(g), o, n, fl); };
    self->methods_.xShmBarrier = [](sqlite3_file* g) { real(g)->pMethods->xShmBarrier(real(g)); };
    self->methods_.xShmUnmap = [](sqlite3_file* g, int d) { return real(g)->pMethods->xShmUnmap(real(g), d); };
    self->methods_.xFetch = [](sqlite3_file* g, sqlite3_int64 o, int n, void** p) { return real(g)->pMethods->xFetch(real(g), o, n, p); };
    self->methods_.xUnfetch = [](sqlite3_file* g, sqlite3_int64 o, void* p) { return real(g)->pMethods->xUnfetch(real(g), o, p); };
    f->pMethods = &self->methods_;
    return rc;
  }

  sqlite3_vfs* base_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  int syncs_ = 0;
};

TEST_F(StoreTest, EveryFramesWritesAreSyncedToDiskByItsEnd) {
  // Declared before the world, so the world's store opens through it and is closed before it is
  // unregistered.
  const SyncCounter counter;
  World world(WorldConfig{.data_dir = dir_.path()});
  world.create_object("Recorder").add_component<Recorder>();
  // This frame is left out of the measurement, which keeps syncs from setting up the file from
  // being taken for those of a frame.
  world.step_frame(0.02F);
  for (int frame = 0; frame < 3; ++frame) {
    const int before = counter.syncs();
    world.step_frame(0.02F);
    // Only an increase is required, since how many syncs one commit needs is SQLite's affair.
    EXPECT_GT(counter.syncs(), before) << "frame " << frame;
  }
}

TEST_F(StoreTest, ThePlayerIsToldOnceWhenProgressCannotBeSaved) {
  struct Case {
    const char* name;
    fs::path data_dir;
    const char* log_part;
  };
  // Two different obstacles: a plain file where the data folder should be, and a folder where the
  // database file should be. Both must lead to the same notice, though to different log lines.
  write_bytes(dir_ / "a-file", "not a folder");
  fs::create_directories(dir_ / "taken" / "progress.sqlite");
  const Case cases[] = {
      {"data folder is a file", dir_ / "a-file", "is not a folder; progress will not be saved"},
      {"store is a folder", dir_ / "taken", "progress is kept in memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(WorldConfig{.data_dir = c.data_dir});
    EXPECT_TRUE(world.log().contains_part(c.log_part));
    ASSERT_NE(world.ui().notice(), nullptr);
    EXPECT_EQ(*world.ui().notice(), "Progress cannot be saved this time.");
    // Runs a tenth of a second past the notice's time, so rounding in the summed frame times
    // cannot leave it just short of its end.
    world.run_seconds(UiSystem::kNoticeSeconds + 0.1F);
    EXPECT_EQ(world.ui().notice(), nullptr);
  }
  EXPECT_EQ(read_bytes(dir_ / "a-file"), "not a folder");
}

TEST_F(StoreTest, StateDumpsShowKeysThatAreNotUtf8ByTheirBytes) {
  World world;
  // Each pair holds a stored key and the form expected in the dump. Bytes that are not valid UTF-8
  // appear as \x escapes while the text around them stays readable; the last key is valid and must
  // come through unchanged.
  const std::pair<std::string, std::string> keys[] = {
      {"\xff", "\\xff"},
      {"cut \xc3", "cut \\xc3"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"\xf4\x90\x80\x80 past U+10FFFF", "\\xf4\\x90\\x80\\x80 past U+10FFFF"},
      {"Ünïcödé \xf0\x9f\x9a\x81", "Ünïcödé \xf0\x9f\x9a\x81"},
  };
  for (const auto& [key, shown] : keys) world.store().set_int(key, 7);
  std::string text;
  // The JSON library throws by default when it serializes a string that is not valid UTF-8, so a
  // key passed on unescaped would fail here.
  ASSERT_NO_THROW(text = dump_state(world).dump());
  const nlohmann::json store = nlohmann::json::parse(text)["store"];
  // Equal sizes show that no two keys were turned into the same text, which would have merged
  // their entries.
  EXPECT_EQ(store.size(), std::size(keys));
  // A missing entry reads as 0, which differs from the stored 7.
  for (const auto& [key, shown] : keys) EXPECT_EQ(store.value(shown, 0), 7) << shown;
}

}  // namespace
}  // namespace engine
