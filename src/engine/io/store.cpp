#include "engine/io/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "engine/io/internal/data_sync.h"
#include "engine/io/data_dir.h"
#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The whole schema. A file whose schema differs in any way (another table, other columns, a
// trigger or an index) was not written by us and is not trusted.
constexpr std::string_view kCreateTable =
    "CREATE TABLE store (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

// At start a second copy of the game may hold the file for a moment; waiting that long once is
// fine. During play nothing waits (a busy file keeps the changes pending), and at exit the last
// changes are worth a longer wait.
constexpr int kOpenBusyTimeoutMs = 500;
constexpr int kExitBusyTimeoutMs = 2000;

// SQLite's journal files belong to the database beside them: left behind when the database is
// moved aside, they would be replayed into the fresh store.
constexpr std::array<std::string_view, 3> kJournalSuffixes = {"-wal", "-shm", "-journal"};

// Every SQLite database starts with a header of this many bytes.
constexpr std::uintmax_t kHeaderBytes = 100;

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
  return inspect_schema(db);
}

struct Attempt {
  Db db;
  Inspection inspection;
};

// Opens and inspects without writing anything, so a damaged file keeps its bytes. `name` is the
// file, or a URI for it when `flags` hold SQLITE_OPEN_URI.
Attempt attach(const std::string& name, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    // An unopenable path (a folder, no permission) is never a damaged store.
    std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return {std::move(db), {Verdict::unusable, std::move(reason)}};
  }
  // Looked at before reading: reading a file in WAL mode would create its shared-memory files.
  if ((flags & SQLITE_OPEN_READWRITE) != 0 && sqlite3_db_readonly(raw, "main") == 1) {
    return {std::move(db), {Verdict::unusable, "the file is read-only"}};
  }
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  // The file comes from disk: its schema may not run functions with side effects or rewrite
  // itself through writable_schema.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Closing would fold a leftover WAL into a file we may be about to set aside; it goes aside
  // as found instead, and so does a file we only read. Only a store we write turns it back off.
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

Attempt attach_for_writing(const fs::path& file) {
  return attach(file.native(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// "file:" URI of `file` with every byte that could mean something in a URI escaped.
std::string file_uri(const fs::path& file, std::string_view parameters) {
  std::string uri = "file:";
  for (const char c : file.native()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", byte);
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

// A file we may not write can still be read. With no journal beside it the file holds
// everything and no one is writing it, so it is read as immutable, which takes no lock and
// creates nothing next to it; otherwise read-only, which replays the journal.
Attempt attach_for_reading(const fs::path& file) {
  const bool journal = path_taken(file.native() + "-wal") || path_taken(file.native() + "-journal");
  return attach(file_uri(file, journal ? "mode=ro" : "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

void log_unusable(const fs::path& file, std::string_view reason, Log& log) {
  log.error(fmt::format("store: cannot use {} ({}); progress is kept in memory for this run",
                        quoted_for_log(file.native()), reason));
}

void log_unwritable(const fs::path& file, std::string_view reason, Log& log) {
  log.error(fmt::format(
      "store: cannot write to {} ({}); its progress is loaded and left untouched, and this run's "
      "progress is kept in memory",
      quoted_for_log(file.native()), reason));
}

// The value in `column` of the current row, or nullopt (logged) when a tampered file holds
// something other than a 32-bit integer there.
std::optional<int> checked_value(sqlite3_stmt* row, int column, std::string_view key,
                                 const fs::path& file, Log& log) {
  // The type first: reading the value may convert it.
  const bool integer = sqlite3_column_type(row, column) == SQLITE_INTEGER;
  const sqlite3_int64 value = sqlite3_column_int64(row, column);
  if (integer && value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<int>(value);
  }
  log.warn(fmt::format("store: {} in {} holds no 32-bit integer; reading the default instead",
                       quoted_for_log(key), quoted_for_log(file.native())));
  return std::nullopt;
}

using Values = std::map<std::string, int, std::less<>>;

// Every entry of a store file; nullopt with SQLite's complaint when it cannot be read.
std::optional<Values> load_values(sqlite3* db, const fs::path& file, Log& log,
                                  std::string& problem) {
  const Statement list = prepare(db, "SELECT key, value FROM store");
  if (!list) {
    problem = sqlite3_errmsg(db);
    return std::nullopt;
  }
  Use use(list.get());
  Values values;
  int rc = SQLITE_OK;
  while ((rc = use.step()) == SQLITE_ROW) {
    std::string key = column_string(list.get(), 0);
    if (const auto value = checked_value(list.get(), 1, key, file, log)) {
      values.emplace(std::move(key), *value);
    }
  }
  if (rc != SQLITE_DONE) {
    problem = sqlite3_errmsg(db);
    return std::nullopt;
  }
  return values;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Tries a write without keeping it: takes the write lock and changes the header page, which in
// rollback-journal mode creates the journal beside the file. Fails on a read-only file or folder
// and on a lock someone else holds.
std::optional<std::string> probe_write(sqlite3* db) {
  // A file the system lets us write was found at open; this is SQLite keeping to what the
  // file's header allows (a newer format's write version, or a flipped byte).
  if (sqlite3_db_readonly(db, "main") == 1) {
    return "its header allows SQLite only to read it";
  }
  if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::optional<std::string> problem;
  if (exec(db, "PRAGMA user_version = 1") != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
  }
  exec(db, "ROLLBACK");
  return problem;
}

// WAL rather than the rollback journal: a commit appends to the log and syncs it once, where the
// rollback journal syncs the journal and then the database. With synchronous=FULL each commit is
// synced before it returns, so a committed frame survives a kill and a power cut alike. Where the
// file system cannot share memory SQLite stays on the rollback journal, which is just as durable.
std::optional<std::string> use_wal(sqlite3* db, const fs::path& file, Log& log) {
  const Statement pragma = prepare(db, "PRAGMA journal_mode=WAL");
  if (!pragma) {
    return sqlite3_errmsg(db);
  }
  Use use(pragma.get());
  if (use.step() != SQLITE_ROW) {
    return sqlite3_errmsg(db);
  }
  const std::string mode = column_string(pragma.get(), 0);
  if (mode != "wal") {
    log.warn(fmt::format("store: {} cannot use a write-ahead log; staying in journal mode {}",
                         quoted_for_log(file.native()), quoted_for_log(mode)));
  }
  return std::nullopt;
}

// Readies an inspected, loaded file for writing; returns why it cannot be written.
std::optional<std::string> make_writable(sqlite3* db, Verdict verdict, const fs::path& file,
                                         Log& log) {
  if (auto problem = probe_write(db)) {
    return problem;
  }
  if (auto problem = use_wal(db, file, log)) {
    return problem;
  }
  if (exec(db, "PRAGMA synchronous=FULL") != SQLITE_OK ||
      (verdict == Verdict::empty && exec(db, std::string(kCreateTable).c_str()) != SQLITE_OK)) {
    return sqlite3_errmsg(db);
  }
  return std::nullopt;
}

}  // namespace

struct StoreConnection {
  Db db;
  Statement set;
  Statement remove;
  Statement remove_all;
};

namespace {

std::unique_ptr<StoreConnection> connect(Db db) {
  auto connection = std::make_unique<StoreConnection>();
  sqlite3* raw = db.get();
  connection->db = std::move(db);
  connection->set = prepare(raw,
                            "INSERT INTO store (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  connection->remove = prepare(raw, "DELETE FROM store WHERE key = ?1");
  connection->remove_all = prepare(raw, "DELETE FROM store");
  if (!connection->set || !connection->remove || !connection->remove_all) {
    return nullptr;
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // A frame never waits for someone else's lock; the changes wait instead.
  sqlite3_busy_timeout(raw, 0);
  return connection;
}

struct Opened {
  // Null when the run keeps its progress in memory.
  std::unique_ptr<StoreConnection> connection;
  Values values;
};

// What a file we may not write holds, or nothing when even reading fails.
Values read_only_values(const fs::path& file, std::string_view reason, Log& log) {
  Attempt attempt = attach_for_reading(file);
  std::string problem = attempt.inspection.reason;
  if (attempt.inspection.verdict == Verdict::ours) {
    if (auto values = load_values(attempt.db.get(), file, log, problem)) {
      log_unwritable(file, reason, log);
      return std::move(*values);
    }
  }
  if (attempt.inspection.verdict == Verdict::empty) {
    log_unwritable(file, reason, log);
    return {};
  }
  log_unusable(file, problem.empty() || problem == reason ? std::string(reason) : fmt::format("{}; {}", reason, problem),
               log);
  return {};
}

// SQLite reads a file of a single byte as an empty database (a work-around of its own) and would
// write a fresh store over it; nothing that short is a store.
Inspection with_length_checked(const fs::path& file, Inspection inspection) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (inspection.verdict != Verdict::empty || ec || size == 0 || size >= kHeaderBytes) {
    return inspection;
  }
  return {Verdict::damaged, fmt::format("not a store: {} bytes, shorter than any database", size)};
}

// Opening a pipe or a device blocks or reads without end, and a folder holds no store: only a
// regular file (or nothing yet) is handed to SQLite.
bool is_file_or_nothing(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  return !fs::exists(status) || fs::is_regular_file(status);
}

Opened open_file(const fs::path& file, Log& log) {
  if (!is_file_or_nothing(file)) {
    log_unusable(file, "not a regular file", log);
    return {};
  }
  Attempt attempt = attach_for_writing(file);
  attempt.inspection = with_length_checked(file, std::move(attempt.inspection));
  if (attempt.inspection.verdict == Verdict::damaged) {
    attempt.db.reset();
    if (!move_aside(file, attempt.inspection.reason, log)) {
      return {};
    }
    attempt = attach_for_writing(file);
  }
  const Verdict verdict = attempt.inspection.verdict;
  if (verdict == Verdict::damaged) {
    log_unusable(file, attempt.inspection.reason, log);
    return {};
  }
  if (verdict == Verdict::unusable) {
    attempt.db.reset();
    return {nullptr, read_only_values(file, attempt.inspection.reason, log)};
  }
  Values values;
  std::string problem;
  if (verdict == Verdict::ours) {
    auto loaded = load_values(attempt.db.get(), file, log, problem);
    if (!loaded) {
      attempt.db.reset();
      return {nullptr, read_only_values(file, problem, log)};
    }
    values = std::move(*loaded);
  }
  if (const auto unwritable = make_writable(attempt.db.get(), verdict, file, log)) {
    log_unwritable(file, *unwritable, log);
    return {nullptr, std::move(values)};
  }
  auto connection = connect(std::move(attempt.db));
  if (!connection) {
    log_unwritable(file, "cannot prepare its statements", log);
    return {nullptr, std::move(values)};
  }
  return {std::move(connection), std::move(values)};
}

std::string describe(const fs::path& file) {
  return file.empty() ? "memory" : quoted_for_log(file.native());
}

}  // namespace

std::unique_ptr<Store> Store::open(const fs::path& file, Log& log) {
  Opened opened = open_file(file, log);
  fs::path kept = opened.connection ? file : fs::path();
  return std::unique_ptr<Store>(
      new Store(std::move(opened.connection), std::move(kept), std::move(opened.values), log));
}

std::unique_ptr<Store> Store::open_in_memory(Log& log) {
  return std::unique_ptr<Store>(new Store(nullptr, fs::path(), {}, log));
}

Store::Store(std::unique_ptr<StoreConnection> connection, fs::path file, Values values, Log& log)
    : connection_(std::move(connection)),
      file_(std::move(file)),
      log_(log),
      values_(std::move(values)) {}

Store::~Store() {
  if (pending_writes() == 0) {
    return;
  }
  sqlite3_busy_timeout(connection_->db.get(), kExitBusyTimeoutMs);
  if (const auto problem = write_pending()) {
    log_.error(fmt::format("store: could not save the last {} changes to {} before exit ({})",
                           pending_writes(), describe(file_), *problem));
  }
}

int Store::get_int(std::string_view key, int default_value) const {
  const auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

void Store::set_int(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  note_change(key, value);
}

int Store::add_int(std::string_view key, int default_value, int amount) {
  const std::int64_t sum = std::int64_t{get_int(key, default_value)} + amount;
  const int value = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
  set_int(key, value);
  return value;
}

bool Store::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::delete_key(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
  }
  note_change(key, std::nullopt);
}

void Store::delete_all() {
  values_.clear();
  if (connection_) {
    pending_.clear();
    pending_clear_ = true;
  }
}

std::map<std::string, int> Store::all() const { return {values_.begin(), values_.end()}; }

void Store::commit() {
  if (pending_writes() == 0) {
    return;
  }
  const std::size_t changes = pending_writes();
  if (const auto problem = write_pending()) {
    if (!commit_failing_) {
      log_.warn(fmt::format("store: cannot write to {} now ({}); keeping {} changes until it can",
                            describe(file_), *problem, changes));
    }
    commit_failing_ = true;
    return;
  }
  if (commit_failing_) {
    log_.info(fmt::format("store: {} can be written again; saved {} waiting changes",
                          describe(file_), changes));
  }
  commit_failing_ = false;
  if (const auto lost = sync_data_folder(); lost && durable_) {
    durable_ = false;
    log_unwritable(file_, *lost, log_);
  }
}

std::size_t Store::pending_writes() const {
  return pending_.size() + (pending_clear_ ? 1U : 0U);
}

std::optional<std::string> Store::write_pending() {
  sqlite3* db = connection_->db.get();
  if (exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  const auto failed = [db] {
    std::string problem = sqlite3_errmsg(db);
    exec(db, "ROLLBACK");
    return problem;
  };
  if (pending_clear_) {
    Use use(connection_->remove_all.get());
    if (use.step() != SQLITE_DONE) {
      return failed();
    }
  }
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* statement = value ? connection_->set.get() : connection_->remove.get();
    Use use(statement, key);
    if (value) {
      sqlite3_bind_int(statement, 2, *value);
    }
    if (use.step() != SQLITE_DONE) {
      return failed();
    }
  }
  if (exec(db, "COMMIT") != SQLITE_OK) {
    return failed();
  }
  pending_.clear();
  pending_clear_ = false;
  return std::nullopt;
}

void Store::note_change(std::string_view key, std::optional<int> value) {
  if (connection_) {
    pending_.insert_or_assign(std::string(key), value);
  }
}

}  // namespace engine
