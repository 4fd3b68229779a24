#pragma once
// File helpers for the data folder: listing a folder, last-write times on the UTC clock, reads
// with a size cap, and writes that never leave half a file behind. Failures are values and log
// lines, never exceptions.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Log;

/// Wall-clock time in UTC (system_clock counts UTC seconds since the epoch, whatever the time zone).
using UtcTime = std::chrono::system_clock::time_point;

/// Regular files directly in `dir` (no sub-folders, no symbolic links followed), sorted by name.
/// Empty when the folder is missing or unreadable.
[[nodiscard]] std::vector<std::filesystem::path> list_files(const std::filesystem::path& dir);

/// When `file` was last written, in UTC; nullopt when it cannot be read.
[[nodiscard]] std::optional<UtcTime> last_write_time_utc(const std::filesystem::path& file);
/// Sets the last-write time of `file`; false when that fails.
bool set_last_write_time_utc(const std::filesystem::path& file, UtcTime when);

/// The whole of a regular file, or nullopt when it is missing, unreadable or larger than
/// `max_bytes`.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& file,
                                                                  std::size_t max_bytes);

/// Writes `bytes` to a temporary file beside `file`, flushes it and renames it over `file`, so
/// readers see the old content or the new one, never a part. Logs one error line and returns
/// false when it fails; the temporary file is then removed.
bool write_file_atomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, Log& log);

}  // namespace engine
