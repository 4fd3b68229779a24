#include "engine/io/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAppFolder = "rotorcity";

// Environment paths must be absolute to count; a relative one would follow the working directory.
std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || *value != '/') {
    return std::nullopt;
  }
  return fs::path(value);
}

std::optional<fs::path> home_from_passwd() {
  const long size_hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_hint > 0 ? static_cast<std::size_t>(size_hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || *found->pw_dir != '/') {
    return std::nullopt;
  }
  return fs::path(found->pw_dir);
}

fs::path home_dir() {
  if (auto home = absolute_env("HOME")) {
    return *home;
  }
  // Last resort is the working directory: it keeps the game running, and the log shows where.
  return home_from_passwd().value_or(fs::path("."));
}

}  // namespace

fs::path resolve_data_dir(const std::optional<fs::path>& override_dir) {
  if (override_dir) {
    return *override_dir;
  }
  if (auto xdg = absolute_env("XDG_DATA_HOME")) {
    return *xdg / kAppFolder;
  }
  return home_dir() / ".local" / "share" / kAppFolder;
}

bool ensure_dir(const fs::path& dir, Log& log) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    return true;
  }
  const fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir && !ensure_dir(parent, log)) {
    return false;
  }
  if (::mkdir(dir.c_str(), 0700) == 0) {
    return true;
  }
  const int error = errno;
  // Someone else may have made it in between; only a directory will do.
  if (error == EEXIST && fs::is_directory(dir, ec)) {
    return true;
  }
  if (error == EEXIST) {
    log.error(fmt::format("data folder: {} is not a folder; progress will not be saved this run",
                          quoted_for_log(dir.native())));
    return false;
  }
  log.error(fmt::format("data folder: cannot create {} ({}); progress will not be saved this run",
                        quoted_for_log(dir.native()), std::strerror(error)));
  return false;
}


}  // namespace engine
