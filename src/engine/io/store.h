#pragma once
// The persistent store: string keys, 32-bit integer values, kept in one SQLite file under the
// data folder. Reads and writes work on values held in memory, so they never wait for the disk;
// the world commits the writes of each frame together at its end, so progress survives a crash
// or a kill from then on, and the changes of one frame (a mission's cash and next marker) land
// together or not at all.
//
// A store file that cannot be trusted never stops the game and is never thrown away: a damaged
// file is moved aside next to itself and a fresh store takes its place. A file that cannot be
// written (read-only, or locked by another program when the game starts) is read, then left
// untouched: the run plays on with the progress it held and keeps new progress in memory. A lock
// taken by someone else during the run never makes a frame wait: the changes stay pending and go
// with the next commit that finds the file free, and whatever is pending is written at exit.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;
struct StoreConnection;

class Store {
 public:
  /// Opens (or creates) the store in `file`; the folder must exist. Never returns null: when the
  /// file cannot be written the store lives in memory for this run, starting from what the file
  /// holds (when it can be read), and `is_persistent()` is false.
  /// A path that is not a regular file (a folder, a pipe, a device) is never opened: the store
  /// lives in memory, with one error line in `log`.
  /// A damaged file (not SQLite, of any length; failing the integrity check; or not our schema) is renamed to
  /// "<file>.damaged-<UTC time>" with one error line in `log`, and a fresh store is created.
  /// `log` must outlive the store.
  [[nodiscard]] static std::unique_ptr<Store> open(const std::filesystem::path& file, Log& log);
  /// A store that keeps nothing past the run (no data folder, tests). Never null.
  [[nodiscard]] static std::unique_ptr<Store> open_in_memory(Log& log);

  /// Writes what is still pending, waiting a little for a lock another program holds.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// The stored value, or `default_value` when the key is absent or its stored value is not a
  /// 32-bit integer (a tampered file); the latter is logged once per key.
  [[nodiscard]] int get_int(std::string_view key, int default_value = 0) const;
  /// Creates or replaces the entry; reads see it at once, the file from the next commit().
  void set_int(std::string_view key, int value);
  /// Adds `amount` to the value read with `default_value` and stores the sum, held at the
  /// 32-bit limits so a counter near them never wraps; returns what was stored.
  int add_int(std::string_view key, int default_value, int amount);
  [[nodiscard]] bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();
  /// Every entry holding a 32-bit integer, by key (state dumps).
  [[nodiscard]] std::map<std::string, int> all() const;

  /// Writes every change since the last commit to the file in one transaction, without waiting:
  /// when the file is locked the changes stay pending (the last value of each key, in effect the
  /// same as every write in order) and the next commit tries again. The world calls it at the end
  /// of every frame. A failure other than a lock is logged once until a commit succeeds again.
  /// After each commit the platform makes it durable (the web copies the data folder to the
  /// browser's storage); when that fails the store is logged as one it cannot write.
  void commit();
  /// Keys changed since the last successful commit (0 for a store in memory).
  [[nodiscard]] std::size_t pending_writes() const;

  /// False when the store fell back to memory and nothing written survives the run, or when the
  /// platform could not keep what was committed (the web's copy to the browser's storage).
  [[nodiscard]] bool is_persistent() const { return !file_.empty() && durable_; }
  /// The file behind the store; empty for a store in memory.
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  using Values = std::map<std::string, int, std::less<>>;

  Store(std::unique_ptr<StoreConnection> connection, std::filesystem::path file, Values values,
        Log& log);

  /// One try at writing the pending changes; SQLite's complaint (all rolled back) on failure.
  std::optional<std::string> write_pending();
  void note_change(std::string_view key, std::optional<int> value);

  std::unique_ptr<StoreConnection> connection_;
  std::filesystem::path file_;
  Log& log_;
  Values values_;
  // Changes not yet in the file: the last value of each key, nullopt for a deleted key, after
  // deleting every key first when `pending_clear_` is set.
  std::map<std::string, std::optional<int>, std::less<>> pending_;
  bool pending_clear_ = false;
  // A failed commit is logged once, and its end once more when the changes are saved after all.
  bool commit_failing_ = false;
  // Cleared (logged once) when the platform fails to keep a commit.
  bool durable_ = true;
};

}  // namespace engine
