#include "engine/core/internal/system_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kOpener = "xdg-open";

// Absolute directories only: a relative PATH entry would run whatever sits in the working folder.
std::optional<std::string> find_on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const std::size_t end = dirs.find(':');
    const std::string_view dir = dirs.substr(0, end);
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate = fmt::format("{}/{}", dir, program);
      if (::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    dirs = end == std::string_view::npos ? std::string_view() : dirs.substr(end + 1);
  }
  return std::nullopt;
}

}  // namespace

// Runs `setsid --fork OPENER URL`: setsid starts the opener in a session of its own and exits
// at once, so the opener (which may wait for the browser for hours) is never our child; init
// reaps it and our short wait reaps setsid. No zombie stays, no SIGCHLD handler is needed, and
// no shell ever sees the address. Both programs are looked up first: the detached exec can no
// longer report a missing opener, and the lookup skips relative PATH entries.

bool open_with_system(const std::string& url, Log& log) {
  const auto setsid = find_on_path("setsid");
  const auto opener = find_on_path(kOpener);
  if (!setsid || !opener) {
    log.error(fmt::format("application: cannot open {}: {} was not found", quoted_for_log(url),
                          setsid ? kOpener : "setsid"));
    return false;
  }
  std::array<char*, 5> argv = {const_cast<char*>(setsid->c_str()), const_cast<char*>("--fork"),
                               const_cast<char*>(opener->c_str()), const_cast<char*>(url.c_str()),
                               nullptr};
  // The opener's chatter stays off our standard output, which carries the engine log.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log.error(fmt::format("application: cannot open {}: cannot start {}: {}",
                          quoted_for_log(url), quoted_for_log(*setsid), std::strerror(rc)));
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    log.error(fmt::format("application: cannot open {}: setsid failed", quoted_for_log(url)));
    return false;
  }
  return true;
}

}  // namespace engine
