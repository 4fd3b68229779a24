/*
 * Lists, reads, dates and replaces files with the standard library and POSIX calls.
 * write_file_atomic builds the new content in a temporary file through write_all and only then
 * renames it into place. to_utc and to_timespec convert between the clock type and the seconds and
 * nanoseconds that the two time functions exchange with the system.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

UtcTime to_utc(const timespec& t) {
  using std::chrono::duration_cast;
  return UtcTime(duration_cast<UtcTime::duration>(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

timespec to_timespec(UtcTime when) {
  const auto since = when.time_since_epoch();
  // Floor, not truncation, keeps the nanoseconds between 0 and 999,999,999 before 1970 too: -0.25
  // s becomes -1 s plus 750,000,000 ns.
  const auto secs = std::chrono::floor<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
  return timespec{static_cast<time_t>(secs.count()), static_cast<long>(nanos.count())};
}

// A name nobody else picks in the same folder: the temporary file is ours alone.
fs::path temporary_beside(const fs::path& file) {
  std::random_device seed;
  return file.parent_path() / fmt::format(".{}.{:08x}.tmp", file.filename().string(), seed());
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so done marks where to go on. An interrupted call is
    // retried; a zero result counts as failure rather than looping forever.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<fs::path> list_files(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    // is_regular_file follows links, so a link to a regular file needs the second test to be left
    // out.
    if (it->is_regular_file(type_ec) && !it->is_symlink(type_ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<UtcTime> last_write_time_utc(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return to_utc(info.st_mtim);
}

bool set_last_write_time_utc(const fs::path& file, UtcTime when) {
  const timespec t = to_timespec(when);
  const timespec times[2] = {t, t};
  return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

std::optional<std::vector<std::uint8_t>> read_file(const fs::path& file, std::size_t max_bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  // Checked before the buffer is allocated. A file of exactly max_bytes passes, and an empty one
  // gives an empty vector, not nullopt.
  if (ec || size > max_bytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that grew meanwhile is read only up to the size it had; one that shrank is a failure.
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
  return bytes;
}

bool write_file_atomic(const fs::path& file, std::span<const std::uint8_t> bytes, Log& log) {
  const fs::path temporary = temporary_beside(file);
  // O_EXCL turns a name clash into an error instead of an overwrite. The mode given here replaces
  // whatever mode the old file had.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    log.error(fmt::format("file: cannot write {}: {}", quoted_for_log(file.native()), std::strerror(errno)));
    return false;
  }
  // Synced before the rename, so after a crash the final name does not point at content that never
  // reached the disk.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  // Saved because close may change errno.
  const int write_error = errno;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = written ? errno : write_error;
    ::unlink(temporary.c_str());
    log.error(fmt::format("file: cannot write {}: {}", quoted_for_log(file.native()), std::strerror(error)));
    return false;
  }
  return true;
}

}  // namespace engine
