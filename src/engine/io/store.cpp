#include "engine/io/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "engine/io/data_dir.h"
#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The whole schema. A file whose schema differs in any way (another table, other columns, a
// trigger or an index) was not written by us and is not trusted.
constexpr std::string_view kCreateTable =
    "CREATE TABLE store (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

// A second copy of the game may hold the file for a moment; waiting beats losing a write.
constexpr int kBusyTimeoutMs = 2000;

// SQLite's journal files belong to the database beside them: left behind when the database is
// moved aside, they would be replayed into the fresh store.
constexpr std::array<std::string_view, 3> kJournalSuffixes = {"-wal", "-shm", "-journal"};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                     &raw, nullptr);
  return Statement(raw);
}

std::string column_string(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  const int size = sqlite3_column_bytes(row, column);
  return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

// One use of a prepared statement with the key bound to ?1. Resetting at the end matters: a
// statement left mid-query keeps a read transaction open.
class Use {
 public:
  Use(sqlite3_stmt* statement, std::string_view key) : statement_(statement) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL, not "".
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(statement_, 1, text, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
  ~Use() { sqlite3_reset(statement_); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  int step() { return sqlite3_step(statement_); }

 private:
  sqlite3_stmt* statement_;
};

enum class Verdict { ours, empty, damaged, unusable };

struct Inspection {
  Verdict verdict;
  std::string reason;
};

// Only a file SQLite itself calls damaged is moved aside; anything else (locked, no permission,
// I/O error) may be a healthy store we just cannot reach right now, so it is left alone.
Inspection failure(sqlite3* db) {
  const int code = sqlite3_errcode(db);
  const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
  return {damaged ? Verdict::damaged : Verdict::unusable, sqlite3_errmsg(db)};
}

Inspection inspect_schema(sqlite3* db) {
  const Statement schema = prepare(db, "SELECT sql FROM sqlite_master");
  if (!schema) {
    return failure(db);
  }
  Use use(schema.get());
  int entries = 0;
  bool ours = true;
  int rc = SQLITE_OK;
  while ((rc = use.step()) == SQLITE_ROW) {
    ++entries;
    ours = ours && column_string(schema.get(), 0) == kCreateTable;
  }
  if (rc != SQLITE_DONE) {
    return failure(db);
  }
  if (entries == 0) {
    return {Verdict::empty, {}};
  }
  if (entries == 1 && ours) {
    return {Verdict::ours, {}};
  }
  return {Verdict::damaged, "not a store: unexpected schema"};
}

Inspection inspect(sqlite3* db) {
  // One problem is enough to judge the file and keeps the log line short.
  const Statement check = prepare(db, "PRAGMA quick_check(1)");
  if (!check) {
    return failure(db);
  }
  {
    Use use(check.get());
    if (use.step() != SQLITE_ROW) {
      return failure(db);
    }
    std::string answer = column_string(check.get(), 0);
    if (answer != "ok") {
      std::replace(answer.begin(), answer.end(), '\n', ' ');
      return {Verdict::damaged, "fails the integrity check: " + answer};
    }
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    return {Verdict::unusable, "the file is read-only"};
  }
  return inspect_schema(db);
}

struct Attempt {
  Db db;
  Inspection inspection;
};

// Opens and inspects without writing anything, so a damaged file keeps its bytes.
Attempt attach(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    // An unopenable path (a folder, no permission) is never a damaged store.
    std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return {std::move(db), {Verdict::unusable, std::move(reason)}};
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // The file comes from disk: its schema may not run functions with side effects or rewrite
  // itself through writable_schema.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Closing would fold a leftover WAL into a file we may be about to set aside; it goes aside
  // as found instead. configure() turns this back off for a store we keep.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Inspection inspection = inspect(raw);
  return {std::move(db), std::move(inspection)};
}

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

bool path_taken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// rename() replaces an existing target, so an earlier damaged copy from the same second would be
// lost without the counter.
fs::path free_aside_name(const fs::path& file) {
  const std::string base = file.native() + ".damaged-" + utc_stamp();
  fs::path candidate = base;
  for (int n = 1; path_taken(candidate); ++n) {
    candidate = fmt::format("{}-{}", base, n);
  }
  return candidate;
}

bool move_aside(const fs::path& file, std::string_view reason, Log& log) {
  const fs::path aside = free_aside_name(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    log.error(fmt::format(
        "store: {} is damaged ({}) and cannot be moved aside ({}); left it untouched, progress "
        "is kept in memory for this run",
        quoted_for_log(file.native()), reason, ec.message()));
    return false;
  }
  for (const std::string_view suffix : kJournalSuffixes) {
    const fs::path journal = file.native() + std::string(suffix);
    if (!path_taken(journal)) {
      continue;
    }
    fs::rename(journal, aside.native() + std::string(suffix), ec);
    if (ec) {
      log.error(fmt::format(
          "store: {} is damaged ({}); moved it to {} but its journal {} cannot follow ({}); "
          "progress is kept in memory for this run",
          quoted_for_log(file.native()), reason, quoted_for_log(aside.native()),
          quoted_for_log(journal.native()), ec.message()));
      return false;
    }
  }
  log.error(fmt::format("store: {} is damaged ({}); moved it to {} and started a fresh store",
                        quoted_for_log(file.native()), reason, quoted_for_log(aside.native())));
  return true;
}

void log_unusable(const fs::path& file, std::string_view reason, Log& log) {
  log.error(fmt::format("store: cannot use {} ({}); progress is kept in memory for this run",
                        quoted_for_log(file.native()), reason));
}

}  // namespace

struct StoreConnection {
  Db db;
  Statement get;
  Statement set;
  Statement remove;
  Statement remove_all;
  Statement list;
};

namespace {

// Readies an inspected database for use; returns SQLite's complaint on failure.
std::optional<std::string> configure(StoreConnection& connection, bool create_table) {
  sqlite3* db = connection.db.get();
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // WAL rather than the rollback journal: a write appends to the log and syncs it once, where
  // the rollback journal syncs the journal and then the database on every write. With
  // synchronous=FULL each WAL commit is synced before it returns, so every write (its own
  // transaction, as each statement runs in autocommit) survives a kill and a power cut alike.
  // Where the file system cannot share memory SQLite stays on the rollback journal, which is
  // just as durable.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      (create_table &&
       sqlite3_exec(db, std::string(kCreateTable).c_str(), nullptr, nullptr, nullptr) !=
           SQLITE_OK)) {
    return sqlite3_errmsg(db);
  }
  connection.get = prepare(db, "SELECT value FROM store WHERE key = ?1");
  connection.set = prepare(db,
                           "INSERT INTO store (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  connection.remove = prepare(db, "DELETE FROM store WHERE key = ?1");
  connection.remove_all = prepare(db, "DELETE FROM store");
  connection.list = prepare(db, "SELECT key, value FROM store ORDER BY key");
  if (!connection.get || !connection.set || !connection.remove || !connection.remove_all ||
      !connection.list) {
    return sqlite3_errmsg(db);
  }
  return std::nullopt;
}

std::unique_ptr<StoreConnection> connect_file(const fs::path& file, Log& log) {
  Attempt attempt = attach(file);
  if (attempt.inspection.verdict == Verdict::damaged) {
    attempt.db.reset();
    if (!move_aside(file, attempt.inspection.reason, log)) {
      return nullptr;
    }
    attempt = attach(file);
  }
  const Verdict verdict = attempt.inspection.verdict;
  if (verdict == Verdict::damaged || verdict == Verdict::unusable) {
    log_unusable(file, attempt.inspection.reason, log);
    return nullptr;
  }
  auto connection = std::make_unique<StoreConnection>();
  connection->db = std::move(attempt.db);
  if (const auto problem = configure(*connection, verdict == Verdict::empty)) {
    log_unusable(file, *problem, log);
    return nullptr;
  }
  return connection;
}

std::unique_ptr<StoreConnection> connect_memory(Log& log) {
  auto connection = std::make_unique<StoreConnection>();
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  connection->db.reset(raw);
  std::optional<std::string> problem = sqlite3_errstr(rc);
  if (rc == SQLITE_OK) {
    problem = configure(*connection, true);
  }
  // Only when memory itself runs out. SQLite answers every call on a broken connection with an
  // error, so the store then reads defaults and logs each write instead of crashing.
  if (problem) {
    log.error(fmt::format("store: cannot create a store in memory ({}); nothing will be kept",
                          *problem));
  }
  return connection;
}

std::string describe(const fs::path& file) {
  return file.empty() ? "memory" : quoted_for_log(file.native());
}

}  // namespace

std::unique_ptr<Store> Store::open(const fs::path& file, Log& log) {
  if (auto connection = connect_file(file, log)) {
    return std::unique_ptr<Store>(new Store(std::move(connection), file, log));
  }
  return open_in_memory(log);
}

std::unique_ptr<Store> Store::open_in_memory(Log& log) {
  return std::unique_ptr<Store>(new Store(connect_memory(log), fs::path(), log));
}

Store::Store(std::unique_ptr<StoreConnection> connection, fs::path file, Log& log)
    : connection_(std::move(connection)), file_(std::move(file)), log_(log) {}

Store::~Store() = default;

int Store::get_int(std::string_view key, int default_value) const {
  sqlite3_stmt* row = connection_->get.get();
  Use use(row, key);
  const int rc = use.step();
  if (rc == SQLITE_ROW) {
    return checked_value(row, key, 0).value_or(default_value);
  }
  if (rc != SQLITE_DONE) {
    report_failure("read " + quoted_for_log(key));
  }
  return default_value;
}

void Store::set_int(std::string_view key, int value) {
  sqlite3_stmt* statement = connection_->set.get();
  Use use(statement, key);
  sqlite3_bind_int(statement, 2, value);
  if (use.step() != SQLITE_DONE) {
    report_failure("write " + quoted_for_log(key));
  }
}

bool Store::has_key(std::string_view key) const {
  Use use(connection_->get.get(), key);
  const int rc = use.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    report_failure("look up " + quoted_for_log(key));
  }
  return rc == SQLITE_ROW;
}

void Store::delete_key(std::string_view key) {
  Use use(connection_->remove.get(), key);
  if (use.step() != SQLITE_DONE) {
    report_failure("delete " + quoted_for_log(key));
  }
}

void Store::delete_all() {
  Use use(connection_->remove_all.get());
  if (use.step() != SQLITE_DONE) {
    report_failure("delete every key");
  }
}

std::map<std::string, int> Store::all() const {
  sqlite3_stmt* row = connection_->list.get();
  Use use(row);
  std::map<std::string, int> entries;
  int rc = SQLITE_OK;
  while ((rc = use.step()) == SQLITE_ROW) {
    std::string key = column_string(row, 0);
    if (const auto value = checked_value(row, key, 1)) {
      entries.emplace(std::move(key), *value);
    }
  }
  if (rc != SQLITE_DONE) {
    report_failure("list the keys");
  }
  return entries;
}

void Store::report_failure(std::string_view what) const {
  log_.error(fmt::format("store: could not {} in {}: {}", what, describe(file_),
                         sqlite3_errmsg(connection_->db.get())));
}

std::optional<int> Store::checked_value(sqlite3_stmt* row, std::string_view key,
                                        int column) const {
  // The type first: reading the value may convert it.
  const bool integer = sqlite3_column_type(row, column) == SQLITE_INTEGER;
  const sqlite3_int64 value = sqlite3_column_int64(row, column);
  if (integer &&
      value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<int>(value);
  }
  if (reported_bad_keys_.insert(std::string(key)).second) {
    log_.warn(fmt::format("store: {} in {} holds no 32-bit integer; reading the default instead",
                          quoted_for_log(key), describe(file_)));
  }
  return std::nullopt;
}

}  // namespace engine
