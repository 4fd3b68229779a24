#include "engine/core/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/io/data_dir.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

constexpr std::string_view kOpener = "xdg-open";

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (lower != prefix[i]) {
      return false;
    }
  }
  return true;
}

// An Android application id: two or more dot-separated segments of ASCII letters, digits and
// underscores, each starting with a letter.
bool is_package_name(std::string_view id) {
  constexpr std::size_t kMaxLength = 255;
  if (id.empty() || id.size() > kMaxLength) {
    return false;
  }
  int segments = 0;
  bool segment_start = true;
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '.') {
      if (segment_start) {
        return false;
      }
      segment_start = true;
      continue;
    }
    const bool letter = std::isalpha(byte) != 0 && byte < 0x80;
    const bool allowed = letter || (std::isdigit(byte) != 0 && byte < 0x80) || c == '_';
    if (!allowed || (segment_start && !letter)) {
      return false;
    }
    if (segment_start) {
      ++segments;
    }
    segment_start = false;
  }
  return !segment_start && segments >= 2;
}

// The desktop has no store app: a store link of the form market://details?id=ID (and nothing
// more) opens the store's web page for ID.
std::optional<std::string> store_web_page(std::string_view url) {
  constexpr std::string_view kStoreLink = "market://details?id=";
  constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";
  if (!starts_with_ignoring_case(url, kStoreLink)) {
    return std::nullopt;
  }
  const std::string_view id = url.substr(kStoreLink.size());
  if (!is_package_name(id)) {
    return std::nullopt;
  }
  return std::string(kStorePage) + std::string(id);
}

// Web addresses only: the desktop opener would just as well run a local file, a script or an
// app behind a custom scheme.
bool is_web_address(std::string_view url) {
  constexpr std::array<std::string_view, 2> kSchemes = {"http://", "https://"};
  for (const std::string_view scheme : kSchemes) {
    if (starts_with_ignoring_case(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
  }
  return false;
}

// C0 controls, DEL and the C1 controls as UTF-8 (0xC2 0x80 … 0xC2 0x9F): none belongs in an
// address, and each could cut it short or forge lines in whatever reads it next.
bool has_control_characters(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    const bool c1 = byte == 0xC2 && i + 1 < url.size() &&
                    static_cast<unsigned char>(url[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(url[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      return true;
    }
  }
  return false;
}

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

// Runs `setsid --fork OPENER URL`: setsid starts the opener in a session of its own and exits
// at once, so the opener (which may wait for the browser for hours) is never our child; init
// reaps it and our short wait reaps setsid. No zombie stays, no SIGCHLD handler is needed, and
// no shell ever sees the address. Both programs are looked up first: the detached exec can no
// longer report a missing opener, and the lookup skips relative PATH entries.
bool open_with_desktop(const std::string& url, Log& log) {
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

}  // namespace

Application::Application(std::filesystem::path data_path, Log& log)
    : data_path_(std::move(data_path)), log_(log) {
  set_url_opener(nullptr);
}

void Application::press_fullscreen_key() {
  if (fullscreen_key_) {
    fullscreen_key_();
    return;
  }
  request_fullscreen(!fullscreen_);
}

void Application::set_target_frame_rate(int fps) {
  target_frame_rate_ = fps > 0 ? fps : kPlatformFrameRate;
}

void Application::set_screen_dpi(float dpi) {
  if (!std::isfinite(dpi) || dpi <= 0.0F) {
    log_.warn(fmt::format("application: ignoring screen density {} dpi", dpi));
    return;
  }
  screen_dpi_ = dpi;
}

bool Application::open_url(std::string_view url) {
  std::string address = store_web_page(url).value_or(std::string(url));
  if (!is_web_address(address) || has_control_characters(address)) {
    log_.warn(fmt::format("application: refused to open {}: only http and https addresses "
                          "without control characters are opened",
                          quoted_for_log(url)));
    return false;
  }
  if (!url_opener_(address)) {
    return false;
  }
  opened_urls_.push_back(std::move(address));
  return true;
}

void Application::set_url_opener(UrlOpener opener) {
  if (!opener) {
    opener = [&log = log_](const std::string& url) { return open_with_desktop(url, log); };
  }
  url_opener_ = std::move(opener);
}

}  // namespace engine
