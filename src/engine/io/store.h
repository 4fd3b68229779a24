#pragma once
// The persistent store: string keys, 32-bit integer values, kept in one SQLite file under the
// data folder. Every write is on disk when it returns, so progress survives a crash or a kill.
//
// A store file that cannot be trusted never stops the game and is never thrown away: a damaged
// file is moved aside next to itself and a fresh store takes its place; a file that cannot be
// used at all is left untouched and the run keeps its progress in memory.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class Log;
struct StoreConnection;

class Store {
 public:
  /// Opens (or creates) the store in `file`; the folder must exist. Never returns null: when the
  /// file cannot be used the store lives in memory for this run and `is_persistent()` is false.
  /// A damaged file (not SQLite, failing the integrity check, or not our schema) is renamed to
  /// "<file>.damaged-<UTC time>" with one error line in `log`, and a fresh store is created.
  /// `log` must outlive the store.
  [[nodiscard]] static std::unique_ptr<Store> open(const std::filesystem::path& file, Log& log);
  /// A store that keeps nothing past the run (no data folder, tests). Never null.
  [[nodiscard]] static std::unique_ptr<Store> open_in_memory(Log& log);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// The stored value, or `default_value` when the key is absent or its stored value is not a
  /// 32-bit integer (a tampered file); the latter is logged once per key.
  [[nodiscard]] int get_int(std::string_view key, int default_value = 0) const;
  /// Creates or replaces the entry; on disk when it returns. A failed write is logged.
  void set_int(std::string_view key, int value);
  [[nodiscard]] bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();
  /// Every entry holding a 32-bit integer, by key (state dumps).
  [[nodiscard]] std::map<std::string, int> all() const;

  /// False when the store fell back to memory and nothing written survives the run.
  [[nodiscard]] bool is_persistent() const { return !file_.empty(); }
  /// The file behind the store; empty for a store in memory.
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  Store(std::unique_ptr<StoreConnection> connection, std::filesystem::path file, Log& log);

  void report_failure(std::string_view what) const;
  /// Column `column` of the current row of `row`, or nullopt (logged once per key) when a
  /// tampered file holds something other than a 32-bit integer there.
  [[nodiscard]] std::optional<int> checked_value(sqlite3_stmt* row, std::string_view key,
                                                 int column) const;

  std::unique_ptr<StoreConnection> connection_;
  std::filesystem::path file_;
  Log& log_;
  // Keys whose tampered value was already reported, so a value read every frame logs once.
  mutable std::set<std::string, std::less<>> reported_bad_keys_;
};

}  // namespace engine
